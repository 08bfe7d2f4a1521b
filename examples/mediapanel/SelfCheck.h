// The panel driving itself with the toolkit's test functions, as a user
// would.
#pragma once

class Panel;

// Prints one line per failed check and a summary; returns the exit status:
// 0 when every check passed.
int runSelfCheck(Panel& panel);
