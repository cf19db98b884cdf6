// The rules that tie fields of the data tables together, each taken from what
// the match does with them. The table checks of shell/DataRanges.h run them
// after the ranges; a rule reads a field only when its source gave a number
// inside the field's range, so it never speaks of a value nobody wrote and
// never repeats what a range already said.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "shell/DataRanges.h"

// A field of a table by its name as the messages give it ("DBB.FREEATARIH",
// "Spd.WkX"), for a row of a rank table (a tuning key ignores the row): its
// value, or nullopt when the rule must not read it.
using FieldReader = std::function<std::optional<int32_t>(int row, std::string_view name)>;

// The tuning table with the motion table: the computer's jump specials are let
// go inside the air special window, and a computer player who walks to a
// lying ball touches it when he stops there.
void CheckTuningRules(const FieldReader& key, std::span<const DBBaseMotionData> motions,
                      DataProblems& problems);

// A rank table with the motion table: shot levels rise with the row, a better
// row is never slower, and every catch window ends inside the catching frames.
void CheckRankRules(const FieldReader& field, std::span<const DBBaseMotionData> motions,
                    DataProblems& problems);

// True when every character of a Shift-JIS text is a glyph of the bitmap font
// that is not covered by its framed digits (the katakana ァ..サ share their
// cells with the damage numbers' digits).
bool FontDrawsText(std::string_view sjis);
