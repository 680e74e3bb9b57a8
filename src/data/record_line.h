#pragma once
// One record as a line of a data or autosave file: comma-separated numbers followed by the two texts
// (name, spare text). The current layout is 48 integers ("%d,"), 30 decimals ("%.6lf,") and
// "name  spare"; older revisions carry fewer fields.
#include <string>
#include <string_view>

#include "data/big5.h"
#include "data/record.h"

namespace z9 {

enum class Revision { None, Rev31, Rev51, Rev66, Rev86 };

// The revision named by a file's first line ("Rev3.1", "Rev5.1", "Rev6.6", "Rev8.6", tested in this
// order), or Revision::None when it names none.
Revision revisionOfFirstLine(std::string_view line);
const char* revisionName(Revision r);

// Appends the current-revision line of `r` (with its line feed) to `out`. Texts are written in Big5.
void appendRecordLine(std::string& out, const MeasureRecord& r);

// Reads a record line of revision `rev` into `out` (cleared first). Texts are taken as the file's
// `encoding` decides (Big5 or UTF-8 for the whole file); without one each text on its own, UTF-8 when
// it is well-formed UTF-8.
// The name is everything up to the last two blanks of the text part (a comma in revision 5.1) and the
// spare text what follows them, so names with blanks come back whole. False with a reason in `error`
// for a wrong field count, a field that is no number or out of its field's range, a text too long for
// its field or bytes that are no text.
bool parseRecordLine(std::string_view line, Revision rev, MeasureRecord& out, std::string& error,
                     FileTextEncoding* encoding = nullptr);

}  // namespace z9
