// The page's own text field for a line the game asks for (the stage's name): a phone's on-screen
// keyboard comes up for it. It floats at the top of the page with an OK button; keys typed into it
// stay in it and do not reach the game.
#pragma once

namespace WebLineField {
void install();
}  // namespace WebLineField
