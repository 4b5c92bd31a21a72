#!/usr/bin/env python3
"""Every program the build makes and every script answers --help with its usage.

  help_answers.py PROGRAMS-LIST SCRIPTS-FOLDER

Each program of the list (one path a line, as the build writes it) and each
executable file of the scripts folder is started with --help alone, in an empty
working folder of its own, with a home, settings, data, runtime and temporary
folder of its own (no installation, project or named-object folder named):
it must exit 0, print its usage on standard output, and leave every one of
those folders as empty as it found them. A program that starts its work
instead (a build, a window, a file named "--help...") fails here.
"""
import concurrent.futures
import os
import signal
import stat
import subprocess
import sys
import tempfile

FOLDERS = ("cwd", "home", "config", "data", "runtime", "tmp")
TIMEOUT = 120
# A script that starts its work in place of answering must not build, install or
# test anything: these tools are found first on its path, leave a mark in its
# working folder (which the check then finds) and fail.
GUARDED_TOOLS = ("cmake", "ctest", "ninja", "make", "apt-get", "sudo", "dpkg", "clang", "clang++", "gcc", "g++")


def guard_tools(root):
    folder = os.path.join(root, "guard")
    os.mkdir(folder)
    for tool in GUARDED_TOOLS:
        path = os.path.join(folder, tool)
        with open(path, "w") as f:
            f.write(f'#!/bin/sh\necho "{tool} $*" >>"$RUX_HELP_MARKS"\nexit 97\n')
        os.chmod(path, 0o755)
    return folder


def environment(root):
    env = {k: v for k, v in os.environ.items() if not k.startswith(("RUX_", "XDG_"))}
    # The build folders a script would use, inside the checked ones.
    for variable in ("BUILD_DIR", "TSAN_BUILD_DIR", "FUZZ_BUILD_DIR"):
        env[variable] = os.path.join(root, "cwd", "build-" + variable.lower())
    env.update({
        "PATH": os.path.join(root, "guard") + os.pathsep + os.environ.get("PATH", ""),
        "RUX_HELP_MARKS": os.path.join(root, "cwd", "guarded-tools-run"),
        "HOME": os.path.join(root, "home"),
        "XDG_CONFIG_HOME": os.path.join(root, "config"),
        "XDG_DATA_HOME": os.path.join(root, "data"),
        "XDG_RUNTIME_DIR": os.path.join(root, "runtime"),
        "TMPDIR": os.path.join(root, "tmp"),
        "QT_QPA_PLATFORM": "offscreen",
        # The interpreter's byte-code cache is its own, not the script's output.
        "PYTHONDONTWRITEBYTECODE": "1",
    })
    env.pop("Prefix", None)
    return env


def left_behind(root):
    """What the run left in its folders, as paths below root."""
    found = []
    for folder in FOLDERS:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            for name in dirnames + filenames:
                found.append(os.path.relpath(os.path.join(dirpath, name), root))
    return sorted(found)


def check(program):
    """A failure text, or None."""
    with tempfile.TemporaryDirectory(prefix="rux-help-") as root:
        for folder in FOLDERS:
            os.mkdir(os.path.join(root, folder), 0o700)
        guard_tools(root)
        try:
            # A session of its own, so that all it started goes when it overruns.
            run = subprocess.Popen([program, "--help"], cwd=os.path.join(root, "cwd"), env=environment(root),
                                   stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                   start_new_session=True)
        except OSError as error:
            return f"{program} --help: cannot be started ({error})"
        try:
            stdout, stderr = run.communicate(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            run.communicate()
            return f"{program} --help: still running after {TIMEOUT} s"
        finally:
            # Whatever it left running in its session.
            try:
                os.killpg(run.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        said = (stdout + stderr).decode(errors="replace").strip()
        problems = []
        if run.returncode != 0:
            problems.append(f"exit code {run.returncode}")
        if not stdout.strip():
            problems.append("no usage on standard output")
        written = left_behind(root)
        if written:
            problems.append("wrote " + ", ".join(written[:8]) + (" ..." if len(written) > 8 else ""))
        if problems:
            return f"{program} --help: " + "; ".join(problems) + "\n    " + "\n    ".join(said.splitlines()[:6])
        return None


def scripts_of(folder):
    for name in sorted(os.listdir(folder)):
        path = os.path.abspath(os.path.join(folder, name))
        mode = os.stat(path).st_mode
        if stat.S_ISREG(mode) and mode & stat.S_IXUSR:
            yield path


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1]) as listing:
        programs = [os.path.abspath(line.strip()) for line in listing if line.strip()]
    scripts = list(scripts_of(argv[2]))
    missing = [p for p in programs if not os.path.isfile(p)]
    if missing:
        print("not built: " + ", ".join(missing), file=sys.stderr)
        return 1
    everything = programs + scripts
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        failures = [f for f in pool.map(check, everything) if f]
    for failure in failures:
        print(failure, file=sys.stderr)
    print(f"{len(everything) - len(failures)} of {len(everything)} programs and scripts answer --help "
          f"({len(programs)} programs, {len(scripts)} scripts)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
