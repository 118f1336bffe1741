/*
 * Gives the sprite name for a brush; those without a case, the marks '1' to '5' among them, share
 * one spawn picture.
 */
#include "editor/brush_sprite.h"

std::string spriteOf(Brush b) {
    switch (b) {
        case 'B': return "brick";
        case 'R': return "rock";
        case 'F': return "forest";
        case 'W': return "water_1";
        case '.': return "ground";
        case 'P': return "player_l1_a";
        case 'Q': return "player2_l1_a";
        case 'H': return "base";
        default: return "spawn_1";
    }
}
