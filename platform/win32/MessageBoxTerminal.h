#pragma once
// Boxes told on the terminal. Without a display (or on a thread that only
// logs its box) the headless service writes a box as a "[caption] text" line
// to stderr; a log entry meant for both the box and the console then leaves
// out its console line, so that the terminal reads it once.
namespace Rux
{
// How many boxes the headless service has written to the terminal on the
// calling thread; a caller compares the count before and after showing one.
unsigned BoxesToldOnTerminal();
} // namespace Rux
