#pragma once

// How the title screen is seen: the view of the spinning lettering and the prompt under it. The
// model preview draws the title through the same view, and the frame benchmark's text floor
// draws the same prompt.

// The eye, on the z axis, looks at the origin from this far away (world units).
constexpr float titleEyeDistance = 200.0f;

// The lettering is drawn this many times its model's size.
constexpr float titleScale = 40.0f;

// Loads the title's projection: a 90-degree perspective whose aspect ratio stays 1 whatever the
// window's shape, seen from the eye with y up. Leaves the modelview matrix current.
void setTitleView();

// The prompt, centred: it starts titlePromptHalfWidth pixels left of the window's middle.
constexpr const char* titlePrompt = "press space to start game";
constexpr float titlePromptSize = 20.0f;   // the full line height, pixels
constexpr int titlePromptHalfWidth = 171;  // pixels: half the prompt's width at that size
