// What every program sets up before it reads its arguments: a file-size limit met as a write
// error, and standard output that reaches its file as it is printed and ends the run when it
// can't.
#pragma once

// Ignores SIGXFSZ, so that a write past a file-size limit fails with EFBIG and is reported
// and cleaned up as a full disk is, instead of killing the run with a block half-written;
// and makes standard output unbuffered, so that a log redirected to a file holds every
// message printed before a stop. A write to standard output that fails (no room, a file-size
// limit, an I/O error) ends the run there: "\n Can't write standard output: <reason>\n" on
// standard error, exit 11; a closed pipe still raises SIGPIPE. Called first thing in main.
void startProgram();
