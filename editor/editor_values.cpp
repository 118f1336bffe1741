// The editor's page of header values: a row a value with its steps down and up, and for each enemy
// type whether the waves pick from it.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "editor/editor_controller.h"
#include "editor/editor_session.h"
#include "platform/ui_kit.h"

using EditorLook::panelButton;

namespace {
// `%g` drops needless zeros, so 10 shows as "10" and 0.5 as "0.5".
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
    return buf;
}

// The header values the panel shows, two a row: the name in words, the smaller and the larger step,
// the range.
struct ValueSpec {
    // Also the start of the row's object names, such as "Tanks1DownMore".
    const char* name;
    const char* label;
    float small, big, lo, hi;
};
const ValueSpec kValues[] = {
    {"Tanks1", "TANK 1", 1, 10, 0, 500}, {"Tanks2", "TANK 2", 1, 10, 0, 500},     {"Tanks3", "TANK 3", 1, 10, 0, 500},
    {"Tanks4", "TANK 4", 1, 10, 0, 500}, {"AtOnce", "TANKS AT ONCE", 1, 5, 1, 50},       {"Lives", "YOUR LIVES", 1, 5, 1, 99},
    {"ItemRate", "ITEM CHANCE %", 1, 10, 0, 100}, {"WallTime", "WALL SECONDS", 0.5f, 5, 0.5f, 600},
};

float valueOf(const StageDraftValues& v, int row) {
    if (row < 4) return static_cast<float>(v.numOfBot[row]);
    if (row == 4) return static_cast<float>(v.maximumOfBotInMap);
    if (row == 5) return static_cast<float>(v.playerLive);
    if (row == 6) return static_cast<float>(v.rateOfItimeInPercent);
    return v.timeLiveRockWall;
}

// Rows before the last hold whole numbers and take the rounded `n`; only the wall time takes `x`
// as it is, because its small step is 0.5.
void setValueOf(StageDraftValues& v, int row, float x) {
    int n = static_cast<int>(std::lround(x));
    if (row < 4) {
        // Has to look at the old count before it is overwritten. Only a rise from 0 turns picking
        // on, so a type set to SKIP while it has tanks stays skipped through further steps, and
        // going down to 0 leaves the choice alone.
        if (v.numOfBot[row] == 0 && n > 0) v.pickTypes[row] = true;  // a type given tanks is picked from
        v.numOfBot[row] = n;
    } else if (row == 4) v.maximumOfBotInMap = n;
    else if (row == 5) v.playerLive = n;
    else if (row == 6) v.rateOfItimeInPercent = n;
    else v.timeLiveRockWall = x;
}
}  // namespace

void EditorController::buildValuesPage(GameObject* sp) {
    // Two values a row, each its name (with PICK for an enemy type) over its steps and value.
    for (int row = 0; row < 8; ++row) {
        const ValueSpec& v = kValues[row];
        float x = static_cast<float>(row % 2) * 285, y = static_cast<float>(row / 2) * 82;
        // The enemy types are shown as their tanks look in battle, beside their names.
        float nameAt = row < 4 ? 36 : 0;
        if (row < 4)
            makeImage(sp, std::string(v.name) + "Picture", "enemy" + std::to_string(row + 1) + "_l1_a", {0, 1}, {x + 15, -(y + 18)}, {30, 30});
        Text* name = makeLabel(sp, std::string(v.name) + "Name", v.label, {0, 1}, {x + nameAt, -(y + 18)}, EditorLook::kFont, Palette::kFrame,
                               Text::Align::Left);
        name->gameObject()->uiRect()->pivot = {0, 0.5f};
        name->gameObject()->uiRect()->size.x = 270 - nameAt;
        if (row < 4)
            pickButtons_[row] = panelButton(sp, "Pick" + std::to_string(row + 1), "PICK", x + 180, y, 90, 36, [this, row] { togglePick(row); });
        std::string big = number(v.big), small = number(v.small);
        float steps = y + 40;
        panelButton(sp, std::string(v.name) + "DownMore", "-" + big, x, steps, 58, 38, [this, row, v] { stepValue(row, -v.big); });
        panelButton(sp, std::string(v.name) + "Down", "-", x + 62, steps, 36, 38, [this, row, v] { stepValue(row, -v.small); });
        ValueRow vr;
        vr.value = makeLabel(sp, std::string(v.name) + "Value", "0", {0, 1}, {x + 135, -(steps + 19)}, EditorLook::kFont, Palette::kGold);
        vr.value->gameObject()->uiRect()->size.x = 68;
        valueRows_.push_back(vr);
        panelButton(sp, std::string(v.name) + "Up", "+", x + 172, steps, 36, 38, [this, row, v] { stepValue(row, v.small); });
        panelButton(sp, std::string(v.name) + "UpMore", "+" + big, x + 212, steps, 58, 38, [this, row, v] { stepValue(row, v.big); });
    }
}

// Needs `buildValuesPage` to have run, as it only rewrites the labels and toggles made there.
void EditorController::refreshValues() {
    const StageDraftValues& v = EditorSession::draft().values();
    for (int row = 0; row < 8; ++row) valueRows_[row].value->text = number(valueOf(v, row));
    for (int t = 0; t < 4; ++t) {
        pickButtons_[t].setOn(v.pickTypes[t]);
        pickButtons_[t].label->text = v.pickTypes[t] ? "PICK" : "SKIP";
    }
}

// Works on a copy of the values and hands it back through `setValues`; `changed` then finds the
// problems anew and redraws.
void EditorController::stepValue(int row, float delta) {
    StageDraftValues v = EditorSession::draft().values();
    const ValueSpec& spec = kValues[row];
    // A step past the range stops at its end rather than being refused: 495 tanks plus 10 gives
    // 500, and 3 at once minus 5 gives 1.
    setValueOf(v, row, std::clamp(valueOf(v, row) + delta, spec.lo, spec.hi));
    EditorSession::draft().setValues(v);
    changed();
}

// Changes only the choice; the type's tank count stays, so switching back needs no new number.
void EditorController::togglePick(int type) {
    StageDraftValues v = EditorSession::draft().values();
    v.pickTypes[type] = !v.pickTypes[type];
    EditorSession::draft().setValues(v);
    changed();
}
