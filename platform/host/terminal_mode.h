#pragma once
// The keyboard terminal in raw mode, and its restoration on every way out: a normal end,
// exit(), an uncaught exception, SIGINT/SIGQUIT and the fatal signals; around a stop
// (SIGTSTP) and the continuation after it; and the program's other clean-up on the signals.
// SIGTERM and SIGHUP do not end the process here: they ask the program to end
// (end_requested), and only a second one ends it at once.

namespace host {

// Saves the terminal state of fd and makes it raw: no echo, no line editing, no signals from
// the keyboard (Control-C arrives as 03h), no output processing, 8-bit. Installs the restore
// handlers the first time. false when fd is no terminal.
bool enter_raw_mode(int fd);
// Sends the screen output held back (set_output_flush) and puts the saved state back
// (harmless when nothing was saved). The signal handlers put the state back without sending.
void restore_terminal();
// What restore_terminal calls first, so that held output lands in the mode it was written for
// (nullptr: nothing).
void set_output_flush(void (*flush)());
// What the signal handlers call too, before the program ends by a signal: async-signal-safe
// work such as removing files the program made. Installs the handlers if they are not yet.
void set_signal_cleanup(void (*cleanup)());
// Raw mode again after restore_terminal, for a program that hands the terminal to another
// and takes it back.
void resume_raw_mode();

// Catches SIGTERM and SIGHUP (whether or not the keyboard is a terminal) and stops with the
// terminal restored on SIGTSTP.
void watch_end_signals();
// A SIGTERM or SIGHUP has come.
bool end_requested();
// Readable once a SIGTERM or SIGHUP has come (never emptied), for waits in poll(2) to watch
// beside what they wait for; -1 before watch_end_signals.
int end_request_fd();

// A screen of the program's own on the terminal (the host's alternate screen): enter is written
// now, leave on the way out (leave_screen, and by the handlers of the ending and fatal
// signals, before the modes are put back) and around a stop. Both live as long as the program.
void use_own_screen(const char* enter, const char* leave);
// Gives the user's screen back; false when there is none or it was given back already.
bool leave_screen();

}  // namespace host
