// The example driving its own window with the toolkit's test functions, as a
// user and a screen reader would.
#pragma once

class MainWindow;

// Prints one line per failed check and a summary; returns the exit status:
// 0 when every check passed.
int runSelfCheck(MainWindow& window);
