#pragma once
// The height a number of text lines takes in a plain-text editor.
class QPlainTextEdit;

namespace brelo {

// What `lines` lines of `edit`'s text take, without its frame or margins.
// The editor's layout rounds each line up to whole pixels, so this is more
// than the font's line spacing times `lines` wherever that spacing is
// fractional; a field sized by the font's spacing cuts its last line.
int plainTextLinesHeight(const QPlainTextEdit* edit, int lines);

// The lines `edit`'s text takes at the editor's present width, wrapped as the
// editor wraps it; an empty text is one line.
int plainTextShownLines(const QPlainTextEdit* edit);

}  // namespace brelo
