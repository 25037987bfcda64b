// What every program does first on its host, a host service: on Windows,
// which hands main its arguments in the local code page and its standard
// streams in text mode, the arguments are read again from the wide command
// line as UTF-8 and the streams put in binary, so names and output are
// byte for byte those of Linux; elsewhere nothing changes.
#pragma once

namespace pc::host {

void start_process(int& argc, char**& argv);

}  // namespace pc::host
