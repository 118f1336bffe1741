// The stage score record: one recorded score per stage ("level" + N in the store), and their sum
// over the unlocked stages. Slots past the end of the record are neither read nor written; a line
// in the log names them.
#pragma once
#include <vector>

#include "platform/scene.h"

class ReportScore : public Script {
public:
    static ReportScore* instance;

    std::vector<int> stageScore;  // slot i: stage i + 1; its length is set with the scene
    int totalScoreRank = 0;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void ScoreLevel();        // records the score of the stage just won
    void ReportScoreLevel();  // sums the slots of the unlocked stages

private:
    void skipped(int firstStage, int lastStage) const;
};
