// The instrument's constant tables and their lookups.
#include "instrument/instrument.h"

namespace
{

// Indexed by measure number; row 0 is unused.
const MeasureInfo kMeasures[14] = {
    {"", 0, 0, 0, 0, kToleratedNeverFlagged},
    {"SOM", 631, 641, 201, 12, 2},
    {"O-C", 632, 642, 202, 10, 2},
    {"INT", 633, 643, 203, 9, 2},
    {"DEP", 634, 644, 204, 13, 2},
    {"ANG", 635, 645, 205, 10, 2},
    {"FIE", 636, 646, 206, 6, 1},
    {"FOB", 637, 647, 207, 7, 1},
    {"PAR", 638, 648, 208, 6, 1},
    {"PSY", 639, 649, 209, 10, 2},
    {"", 640, 650, 210, 7, kToleratedNoLimit},
    {"GSI", 231, 651, 211, 90, 18},
    {"PST", 232, 652, 212, 90, kToleratedNeverFlagged},
    {"PSDI", 233, 653, 213, 90, 18},
};

// The scale key: the items of each scale in ascending order.
const int kSom[] = {1, 4, 12, 27, 40, 42, 48, 49, 52, 53, 56, 58};
// An item's scale is written down twice, here and in kScaleOfItem, and the list's length again as
// itemCount in kMeasures. Moving an item means changing all of them: item 3 stands in this list
// and has a 2 in kScaleOfItem.
const int kOc[] = {3, 9, 10, 28, 38, 45, 46, 51, 55, 65};
const int kInt[] = {6, 21, 34, 36, 37, 41, 61, 69, 73};
const int kDep[] = {5, 14, 15, 20, 22, 26, 29, 30, 31, 32, 54, 71, 79};
const int kAng[] = {2, 17, 23, 33, 39, 57, 72, 78, 80, 86};
const int kFie[] = {11, 24, 63, 67, 74, 81};
const int kFob[] = {13, 25, 47, 50, 70, 75, 82};
const int kPar[] = {8, 18, 43, 68, 76, 83};
const int kPsy[] = {7, 16, 35, 62, 77, 84, 85, 87, 88, 90};
// The items that belong to none of the nine coded scales, kept as scale 10. These seven bring the
// lists to 90 items, each in exactly one list.
const int kTillegg[] = {19, 44, 59, 60, 64, 66, 89};

// The lists differ in length and a pointer does not carry it, so the count travels beside it.
struct ScaleKeyRow {
    const int* items;
    int count;
};

// The row index is the scale number, with row 0 as a filler. Rows must stay in the order of
// kMeasures rows 1 to 10.
const ScaleKeyRow kScaleKey[kScaleCount + 1] = {
    {nullptr, 0},
    {kSom, sizeof kSom / sizeof kSom[0]},
    {kOc, sizeof kOc / sizeof kOc[0]},
    {kInt, sizeof kInt / sizeof kInt[0]},
    {kDep, sizeof kDep / sizeof kDep[0]},
    {kAng, sizeof kAng / sizeof kAng[0]},
    {kFie, sizeof kFie / sizeof kFie[0]},
    {kFob, sizeof kFob / sizeof kFob[0]},
    {kPar, sizeof kPar / sizeof kPar[0]},
    {kPsy, sizeof kPsy / sizeof kPsy[0]},
    {kTillegg, sizeof kTillegg / sizeof kTillegg[0]},
};

// The same key read the other way, so that scoring finds an item's scale in one step.
// Index 0 is unused.
const int kScaleOfItem[kItemCount + 1] = {
    0,  1, 5, 2, 1,  4, 3,  9, 8, 2,  // items 1-9
    2,  6, 1, 7, 4,  4, 9,  5, 8, 10, // items 10-19
    4,  3, 4, 5, 6,  7, 4,  1, 2, 4,  // items 20-29
    4,  4, 4, 5, 3,  9, 3,  3, 2, 5,  // items 30-39
    1,  3, 1, 8, 10, 2, 2,  7, 1, 1,  // items 40-49
    7,  2, 1, 1, 4,  2, 1,  5, 1, 10, // items 50-59
    10, 3, 9, 6, 10, 2, 10, 6, 8, 3,  // items 60-69
    7,  4, 5, 3, 6,  7, 8,  9, 5, 4,  // items 70-79
    5,  6, 7, 8, 9,  9, 5,  9, 9, 10, // items 80-89
    9,                                // item 90
};

} // namespace

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed. The range test also keeps the filler row 0 from being handed out.
const MeasureInfo* MeasureOf(int measure)
{
    if (measure < 1 || measure > 13) {
        return nullptr;
    }
    return &kMeasures[measure];
}

int ScaleOfItem(int item)
{
    if (item < 1 || item > kItemCount) {
        return 0;
    }
    return kScaleOfItem[item];
}

const int* ItemsOfScale(int scale, int* count)
{
    // Measures 11 to 13 have a row in kMeasures but no item list, so they end here with a count of
    // 0, while ItemCount gives 90 for them.
    if (scale < 1 || scale > kScaleCount) {
        *count = 0;
        return nullptr;
    }
    *count = kScaleKey[scale].count;
    return kScaleKey[scale].items;
}

int ItemCount(int measure)
{
    const MeasureInfo* info = MeasureOf(measure);
    return info ? info->itemCount : 0;
}

int Tolerated(int measure)
{
    const MeasureInfo* info = MeasureOf(measure);
    // An out-of-range number gives the same -2 as measure 12, so the result alone does not tell
    // them apart.
    return info ? info->tolerated : kToleratedNeverFlagged;
}

const char* MeasureCode(int measure)
{
    const MeasureInfo* info = MeasureOf(measure);
    return info ? info->code : "";
}

int MeasureTitleId(int measure)
{
    const MeasureInfo* info = MeasureOf(measure);
    return info ? info->titleId : 0;
}

int MeasureShortNameId(int measure)
{
    const MeasureInfo* info = MeasureOf(measure);
    return info ? info->shortNameId : 0;
}

int MeasureDescriptionId(int measure)
{
    const MeasureInfo* info = MeasureOf(measure);
    return info ? info->descriptionId : 0;
}

void NewAnswerString(char* buffer)
{
    for (int i = 0; i < kAnswerStringLength; i++) {
        buffer[i] = kUnanswered;
    }
    // The loop has filled positions 0 to 90, filler included, so the NUL lands in the 92nd byte.
    buffer[kAnswerStringLength] = '\0';
}

char AnswerOfItem(const char* answers, int item)
{
    if (item < 1 || item > kItemCount) {
        return kUnanswered;
    }
    // Only the item number is checked, not the string's length: answers must hold all 91
    // characters.
    return answers[item];
}

int SetAnswer(char* answers, int item, char answer)
{
    if (item < 1 || item > kItemCount) {
        return 0;
    }
    // The characters 5 to 8 are refused here, although AnswerValue would read them as numbers.
    if (!((answer >= '0' && answer <= '4') || answer == kUnanswered)) {
        return 0;
    }
    answers[item] = answer;
    return 1;
}

int AnswerValue(char answer)
{
    // An unanswered item reads as 9, not 0, so a sum over answers has to leave out kUnanswered
    // first.
    if (answer >= '0' && answer <= '9') {
        return answer - '0';
    }
    return 0;
}
