#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class TuanData;

// Finding deals by what a person remembers of them: a word of the shop name, the message
// or the memo. Matching ignores letter case, and full-width letters, digits and signs
// match their half-width forms ("ＫＦＣ" finds "kfc", "１２３" finds "123").
namespace DealSearch {

// The form texts are compared in: full-width ASCII forms (U+FF01 to U+FF5E) and the
// ideographic space become their ASCII counterparts, then case is folded.
QString fold(const QString& text);

// The query's words, folded; words are separated by white space of either width.
QStringList terms(const QString& query);

// The folded text a deal is found by: shop name, message and memo (without its "备注："
// prefix), one per line.
QString searchText(const TuanData& deal);

// True when every term occurs in the folded searchText; no terms match everything.
bool matches(const QString& foldedText, const QStringList& terms);

}  // namespace DealSearch

// A list of deals with their search texts folded once, so that each keystroke only
// compares. The deals stay owned by the store.
class DealSearchIndex {
public:
    // Takes the deals in their list order and folds their texts.
    void setDeals(const QList<TuanData*>& deals);

    // The deals whose texts hold every word of the query, in list order; all of them for
    // a query without words.
    QList<TuanData*> filter(const QString& query) const;

    // Drops a deal (one deleted from the list), keeping the others' folded texts.
    void remove(const TuanData* deal);

    const QList<TuanData*>& deals() const { return deals_; }

private:
    QList<TuanData*> deals_;
    QStringList texts_;  // searchText of each deal, same index
};
