// The saved-maps dialogue: the save question and description, and the load
// chooser with its DELETE box.
#pragma once

namespace navik {

// Name empty on entry asks for a save, non-empty for a load. On return Name
// (kMapFileName bytes) holds the map file to write or read, or is empty when
// there is nothing to do. A load choice sets Map_Name and the chooser may
// delete a map. A save as a new entry puts its description in New_Des
// (kDesBytes bytes, else left empty): the caller adds it to the index once
// the map file is written.
void get_name(char* Name, char* New_Des);

}  // namespace navik
