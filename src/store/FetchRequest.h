#pragma once

#include <QString>
#include <QVariantList>

#include <functional>

class TuanData;

// One fetch of deals from the store, said twice: in SQL for the stored rows (served by
// the table's indexes), and in C++ for deals with unsaved changes, whose stored row no
// longer tells the truth. Both forms must select and order alike.
struct FetchRequest {
    // SQL condition over the columns of store/StoreSchema.h with ? placeholders. Fixed text
    // of this program: outside input only ever travels in `arguments`.
    QString predicate;
    QVariantList arguments;  // bound to the placeholders in order

    // SQL ORDER BY list, empty for none. Deals that tie on it come in the order they were
    // first stored in either case.
    QString sortOrder;

    int fetchLimit = 0;  // 0: no limit

    // The predicate in memory. Required.
    std::function<bool(const TuanData&)> matches;

    // Strict "a sorts before b" of sortOrder; empty when sortOrder is empty.
    std::function<bool(const TuanData& a, const TuanData& b)> sortsBefore;
};
