/*
 * Turns deal texts and queries into one comparable form and finds the deals whose text contains
 * every query word. DealSearchIndex keeps deals_ and texts_ as parallel lists: setDeals folds each
 * deal once, so filter only runs substring checks, and remove drops the same index from both lists
 * to keep them aligned.
 */
#include "store/DealSearch.h"

#include <QRegularExpression>

#include "store/DealActions.h"
#include "store/TuanData.h"

namespace {

constexpr char16_t kFullWidthFirst = 0xFF01;  // "！"
constexpr char16_t kFullWidthLast = 0xFF5E;   // "～"
constexpr char16_t kFullWidthOffset = 0xFEE0;
constexpr char16_t kIdeographicSpace = 0x3000;

}  // namespace

namespace DealSearch {

QString fold(const QString& text) {
    QString folded = text;
    for (QChar& c : folded) {
        const char16_t code = c.unicode();
        // Full-width forms sit at a fixed distance from ASCII: 'Ａ' (0xFF21) minus 0xFEE0 is 'A'
        // (0x41), which toCaseFolded then turns into 'a'.
        if (code >= kFullWidthFirst && code <= kFullWidthLast) {
            c = QChar(char16_t(code - kFullWidthOffset));
        } else if (code == kIdeographicSpace) {
            c = QChar(u' ');
        }
    }
    return folded.toCaseFolded();
}

QStringList terms(const QString& query) {
    static const QRegularExpression kSpace(QStringLiteral("\\s+"));
    return fold(query).split(kSpace, Qt::SkipEmptyParts);
}

QString searchText(const TuanData& deal) {
    QString memo = deal.comments().value_or(QString());
    // Stripping the prefix stops a query for the prefix's own words from matching every memo.
    if (memo.startsWith(DealActions::kMemoPrefix)) memo.remove(0, DealActions::kMemoPrefix.size());
    // Terms never contain white space, so the newline between fields keeps a term from matching
    // across the end of one field and the start of the next.
    return fold(deal.tuanWebsite().value_or(QString()) + u'\n' +
                deal.tuanContent().value_or(QString()) + u'\n' + memo);
}

bool matches(const QString& foldedText, const QStringList& terms) {
    for (const QString& term : terms) {
        if (!foldedText.contains(term)) return false;
    }
    return true;
}

}  // namespace DealSearch

void DealSearchIndex::setDeals(const QList<TuanData*>& deals) {
    deals_ = deals;
    texts_.clear();
    texts_.reserve(deals.size());
    for (const TuanData* deal : deals) texts_ << DealSearch::searchText(*deal);
}

QList<TuanData*> DealSearchIndex::filter(const QString& query) const {
    const QStringList terms = DealSearch::terms(query);
    if (terms.isEmpty()) return deals_;
    QList<TuanData*> found;
    for (qsizetype i = 0; i < deals_.size(); ++i) {
        if (DealSearch::matches(texts_[i], terms)) found << deals_[i];
    }
    return found;
}

void DealSearchIndex::remove(const TuanData* deal) {
    const qsizetype index = deals_.indexOf(deal);
    if (index < 0) return;
    deals_.removeAt(index);
    texts_.removeAt(index);
}
