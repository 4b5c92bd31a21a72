"""What the tree checks of scripts/ (check-layers, check-cycles, check-qt, check-deps) share: the
command line with its self-test, and the scratch trees their self-tests plant files in."""
import contextlib
import os
import re
import shutil
import sys
import tempfile

SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cc", ".cpp", ".inl")
# A quoted include: a project file, named from the repository root or from the including file's folder.
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)


def source_files(root, folder):
    """The source, header, test, benchmark and fuzz files under folder (its subfolders too), as paths from root, in
    a fixed order."""
    for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
        dirnames.sort()
        for name in sorted(filenames):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")


def read_text(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


class ScratchTree:
    """A temporary tree of text files, given by their paths from its root."""

    def __init__(self, root):
        self.root = root

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    def planted(self, files, check):
        """What check(root) finds with the files ({path: text}) written in, the tree then put back as it was."""
        kept = {}
        for rel in files:
            path = os.path.join(self.root, rel)
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    kept[rel] = f.read()
        for rel, text in files.items():
            self.write(rel, text)
        try:
            return check(self.root)
        finally:
            for rel in files:
                if rel in kept:
                    self.write(rel, kept[rel])
                else:
                    os.remove(os.path.join(self.root, rel))


@contextlib.contextmanager
def scratch_tree(prefix):
    root = tempfile.mkdtemp(prefix=prefix)
    try:
        yield ScratchTree(root)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main(argv, name, self_test, check, advice):
    """The command line of a check: [--help] | [--self-test] [root] [argument...].

    self_test() gives a failure text or None; check(root, arguments) gives the findings as printable lines, or a text
    that says why the tree cannot be checked; advice(findings) is the closing line. Exits 1 on a finding, 2 when the
    tree cannot be checked."""
    args = argv[1:]
    if args and args[0] in ("--help", "-h"):
        # The check's own description, then its command line.
        described = getattr(sys.modules.get("__main__"), "__doc__", None)
        print((described or "").strip() + f"\n\nusage: scripts/{name} [--self-test] [root] [argument...]")
        return 0
    if args and args[0] == "--self-test":
        failure = self_test()
        if failure:
            print(f"{name} self-test failed: {failure}", file=sys.stderr)
            return 1
        args = args[1:]
    root = args[0] if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    found = check(root, args[1:])
    if isinstance(found, str):
        print(f"{name}: {found}", file=sys.stderr)
        return 2
    for line in found:
        print(line, file=sys.stderr)
    if found:
        print(f"{name}: {advice(found)}", file=sys.stderr)
        return 1
    return 0
