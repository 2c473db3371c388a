#pragma once
#include <string>

// The program's name as the toolkit is to know it: argv[0] with its file name
// replaced by the application title (the executable's own file name where the
// title is that name, as with sizematch). The toolkit gives that file name to
// the window's class and shows it in place of an empty caption; given the
// title, an executable named ".hidden" leaves the error box's caption empty,
// as its title is.
std::string toolkitProgramName(const char* argv0);
