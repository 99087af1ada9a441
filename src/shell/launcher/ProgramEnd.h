#pragma once
#include <functional>

// An orderly end of the program (exit code 0): the flag tells start-up to run
// no later step, and the action leaves the message loop when it runs. Tests
// replace the action and read the flag.
namespace ProgramEnd {

void Request();
bool Requested();
// Clears the flag (tests, and a start-up that begins again).
void Reset();
// Replaces what Request does besides setting the flag; empty restores the
// default, which asks the application to exit with code 0.
void SetAction(std::function<void()> action);

}  // namespace ProgramEnd
