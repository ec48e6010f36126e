#pragma once

#include <QStringList>

// A sentence the program builds from pieces translated one by one (a device
// name between the two halves of a sentence, a link inside a hint). The
// English pieces carry the blanks that part them from their neighbours;
// Chinese sets no blank between its own characters. So a blank at the edge
// of a piece is dropped where the joined sentence would place it between
// two Chinese characters (or Chinese punctuation), or at the sentence's
// start or end beside one; a blank that parts a Chinese character from a
// Latin word stays ("正在检查 GPS 的固件更新"), and blanks inside a piece are
// the translator's. Markup pieces (tags) are looked through. An English
// sentence comes out exactly as its pieces, one after another.
QString joinPieces(const QStringList &pieces);

// A character of Chinese text: a Han character, or Chinese (full-width)
// punctuation.
bool isChineseCharacter(QChar c);
