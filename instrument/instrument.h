// The questionnaire as the rest of the system sees it: 90 items, ten scales with their
// items, the thirteen measures in their fixed order, and the answer string that holds
// one person's answers. Pure data and lookups; nothing here has state or can fail.
#pragma once

#include <cstdint>

constexpr int kItemCount = 90;
constexpr int kScaleCount = 10;

// An answer string is 91 single-byte characters: position 0 is a filler, position i
// (1 to 90) holds item i's answer "0" to "4" or "9" for unanswered. Buffers that hold
// one have room for the terminating NUL.
constexpr int kAnswerStringLength = 91;
constexpr int kAnswerBufferSize = 92;
constexpr char kUnanswered = '9';

// Tolerated unanswered items of a measure without a number: measure 10 has no limit,
// PST is never flagged. Both are negative so that no count can ever equal them.
constexpr int kToleratedNoLimit = -1;
constexpr int kToleratedNeverFlagged = -2;

// One row of the measure table. `code` is "" for measure 10, which has none.
struct MeasureInfo {
    const char* code;
    int titleId;
    int shortNameId;
    int descriptionId;
    int itemCount;
    int tolerated;
};

// The measure table row of `measure` (1 to 13); null for any other number.
const MeasureInfo* MeasureOf(int measure);

// Measure number (1 to 10) of the scale that item `item` (1 to 90) belongs to; 0 for an
// item number out of range.
int ScaleOfItem(int item);
// The ascending item numbers of scale `scale` (1 to 10), their number in `*count`; null
// and a count of 0 for any other number.
const int* ItemsOfScale(int scale, int* count);

// Item count of `measure` (1 to 13): 90 for the three global indices; 0 out of range.
int ItemCount(int measure);
// Tolerated unanswered items of `measure` (1 to 13), or one of the two sentinels above;
// kToleratedNeverFlagged out of range.
int Tolerated(int measure);
// Code of `measure`: "" for measure 10 and for numbers out of range.
const char* MeasureCode(int measure);
// String ids of `measure`'s title, short name and description; 0 out of range.
int MeasureTitleId(int measure);
int MeasureShortNameId(int measure);
int MeasureDescriptionId(int measure);

// Fills `buffer` (at least kAnswerBufferSize bytes) with 91 "9" and a terminating NUL:
// every item unanswered.
void NewAnswerString(char* buffer);
// The character at position `item` (1 to 90) of `answers`; kUnanswered for an item
// number out of range.
char AnswerOfItem(const char* answers, int item);
// Writes `answer` ("0" to "4" or "9") at position `item` (1 to 90). Returns 1, or 0
// without writing when the item or the answer is not one of those. Position 0 is never
// written.
int SetAnswer(char* answers, int item, char answer);
// The numeric reading of one answer character: the digit's value for "0" to "9", 0 for
// any other character (so a letter, blank or NUL reads as an answer 0).
int AnswerValue(char answer);
