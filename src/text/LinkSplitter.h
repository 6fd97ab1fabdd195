#pragma once

#include <QList>
#include <QString>

#include "text/DSStyleString.h"

// Cuts a message text into plain runs and links. All three operations are pure. Positions
// and lengths are UTF-16 code units, as QString counts them; the segments of a result,
// joined in order, give back the cut text exactly, and none of them is empty.
//
// A web link starts at "www." or "http://" (letter case ignored) and ends only before a
// space (U+0020) or at the end of the text. A digit is any character of Unicode category
// Nd (full-width digits included); a run of seven or more digits is a link.
class LinkSplitter {
public:
    LinkSplitter() = delete;

    // The segment list of a whole message: web links first, then every plain segment cut
    // again by digit runs (splitArrayByNumber). The empty text gives an empty list.
    //
    // Where a text holds "http://" anywhere after the scan position, the link starts at the
    // first "http://" even when a "www." comes before it; that "www." stays plain. A text
    // with "http://" but no "www." has no web link.
    static QList<DSStyleString> splitStringByUrl(const QString& text);

    // A new list in which each plain segment whose digit-run cutting has more than one
    // segment is replaced by that cutting. Links are never cut, and a plain segment that
    // is one digit run alone stays as it is (plain, even when seven digits or longer).
    static QList<DSStyleString> splitArrayByNumber(const QList<DSStyleString>& segments);

    // The digit-run cutting of one string: plain runs and digit runs in order, a digit run
    // being a link when it is seven or more UTF-16 units long.
    static QList<DSStyleString> splitStringByNumber(const QString& string);

    // Whether text holds a digit by the test the cutting uses (code points, so a digit
    // outside the basic plane counts). Tells a digit-run link from a web link.
    static bool containsDigit(const QString& text);
};
