#pragma once
#include <string>

namespace hl {

// A sprite is a named picture that the content supplies (the app's renderer
// loads the picture files and looks them up by this name). Game fields that
// hold a picture -- an image's current sprite, a list of lock marks, the four
// steering-choice pictures -- are plain sprite names, so scene files write
// them as strings and assigning one is assigning a string. The empty name
// means "no picture": the image draws as a flat rectangle of its colour.
using Sprite = std::string;

}  // namespace hl
