#pragma once
// The one counted start and stop of the geodetic library for the whole
// process: every user (the Controller, the classic datum engine, a transform
// or a guard around a document open) acquires it before use and releases it
// after. The first acquire starts the library unless someone else already
// did; only the last release stops it, and only when it was started here, so
// no user ends the library under another.

// Takes a count; starts the library when it is not running. False (and no
// count taken) when the start failed.
bool AcquireGeodeticLibrary();
// Gives a count back; the last one stops the library when it was started here.
void ReleaseGeodeticLibrary();
// With the library started here: reloads the geodetic settings and the model
// catalogues. Otherwise the same as AcquireGeodeticLibrary (a count is taken).
bool RefreshGeodeticLibrary();

// Counts held, for the tests and the shut-down report.
int GeodeticLibraryUsers();

bool HasGeoidModels();
bool HasShiftModels();
