#pragma once

class ScreenshotStage;

// Screenshots of the deal cell: one cell for each kind of deal, stacked as the list stacks
// them, and the number menu a tapped phone number opens. The deals are stored in the data
// folder the screenshot program set.
void dealCellsScene(ScreenshotStage& stage);
void numberMenuScene(ScreenshotStage& stage);
