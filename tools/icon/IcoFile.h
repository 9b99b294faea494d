#pragma once

#include <string>
#include <vector>

// One picture of a Windows icon file: its side in pixels (1 to 256) and its PNG file's bytes.
struct IcoPicture {
    int size = 0;
    std::string png;
};

// Writes a Windows .ico holding the pictures as they are, in the order given: a PNG picture is
// a valid icon picture at any size since Windows Vista. False when the file cannot be written
// or a size is out of range.
bool writeIco(const std::string& path, const std::vector<IcoPicture>& pictures);
