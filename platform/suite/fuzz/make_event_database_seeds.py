#!/usr/bin/env python3
"""Writes the seed files of the event_database fuzz entry: a valid event
database, one of another application id, one without the events table, one
with a text over the bound, an empty file and bytes that are no database."""
import os
import sqlite3
import sys

APP_ID = 0x45565444
out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus", "event_database")
os.makedirs(out, exist_ok=True)


def make(name, app_id=APP_ID, version=1, table=True, rows=()):
    path = os.path.join(out, name)
    if os.path.exists(path):
        os.remove(path)
    db = sqlite3.connect(path)
    db.execute(f"PRAGMA application_id={app_id}")
    db.execute(f"PRAGMA user_version={version}")
    if table:
        db.execute("CREATE TABLE events (id INTEGER PRIMARY KEY, time TEXT, code TEXT, description TEXT, line TEXT)")
        db.executemany("INSERT INTO events VALUES (?, ?, ?, ?, ?)", rows)
    db.commit()
    db.close()


make("valid", rows=[(1, "2024-03-31 10:00:00", "FIX", "Start of line", "L1"),
                    (2, "2024-03-31 10:05:00", "OBS", "Buoy", None)])
make("other_application", app_id=1, rows=[(1, "t", "c", "d", "l")])
make("no_table", table=False)
make("long_text", rows=[(1, "t", "c", "x" * 300, "l")])
make("blob_text", rows=[(1, b"\x00\x01", "c", "d", "l")])
# A view in the table's place that would compute rows without end.
make("view_events", table=False)
_db = sqlite3.connect(os.path.join(out, "view_events"))
_db.execute("CREATE VIEW events AS WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) "
            "SELECT i AS id, 't' AS time, 'c' AS code, 'd' AS description, 'l' AS line FROM n")
_db.commit()
_db.close()
open(os.path.join(out, "empty"), "wb").close()
with open(os.path.join(out, "not_a_database"), "wb") as f:
    f.write(b"SQLite format 3\x00" + b"\xff" * 84)
