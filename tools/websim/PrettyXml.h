#pragma once

#include <QByteArray>

namespace websim {

// The same XML document laid out as a pretty-printer lays it out: every
// element on a line of its own, indented two blanks a level, and the text of
// an element that holds no element on a line of its own between its tags
// (an element with nothing in it gets its closing tag on the next line).
// An element whose text and elements are mixed keeps its content as it
// stands, since new blanks inside it would change what it says. The
// declaration, if any, is written as UTF-8. A body that is not well-formed
// XML, carries a document type or nests deeper than 64 levels comes back
// unchanged.
QByteArray prettyPrinted(const QByteArray &xml);

} // namespace websim
