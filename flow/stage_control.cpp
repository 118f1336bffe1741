/*
 * Maps an enemy type to its kill counter, so callers can change it in place.
 */
#include "flow/stage_control.h"

int* StageControl::killed(int type) {
    switch (type) {
        case 1: return &numOfBot_1_killed;
        case 2: return &numOfBot_2_killed;
        case 3: return &numOfBot_3_killed;
        case 4: return &numOfBot_4_killed;
        default: return nullptr;
    }
}
