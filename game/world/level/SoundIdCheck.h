#pragma once

// Proves that every sound of the sound bank has an ESoundID name: walks each entry of each part of
// the file and looks its "id" up. Throws CException "CXMLAttrList : FAILED : Can't find attribute
// '%s'" for an entry without an id, "EnumName: %s. Not Found!!!" for an id that is no ESoundID
// name, and the file and XML readers' messages.
void CheckSoundIds(const char* path = "xml/sounds.xml");
