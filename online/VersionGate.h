#pragma once

#include <QString>

// False when this program version has been recorded as disabled in the user
// settings (after telling the user); true otherwise.
bool isThisSoftwareVersionEnabled();

// Records this program version (the model's "software") as disabled or not.
void disableSoftwareVersion(QString version, bool disabled);
