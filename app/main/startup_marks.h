// Moments of the start-up told to a benchmark that launched the program. With
// TAMVORIA_STARTUP_MARKS set, the first time each moment comes the program
// prints one line "tamvoria-startup <name>" on its standard output; set to
// "quit", it quits once the dashboard has been painted. Unset (as always
// outside the benchmark), nothing is printed and nothing changes.
#pragma once

class QWidget;

namespace tamvoria {

// Prints the mark once per name and process.
void markStartup(const char* name);
// Prints the mark once `widget` has painted its next frame.
void markStartupWhenPainted(QWidget* widget, const char* name);

} // namespace tamvoria
