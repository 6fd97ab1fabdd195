#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

#include "server/ErrorType.h"
#include "server/UploadEntry.h"

// Reads the body of an "addsms" request: a JSON array of upload dictionaries.
class UploadBody {
public:
    UploadBody() = delete;

    struct Result {
        std::vector<UploadEntry> entries;  // in the body's order; empty on error
        std::optional<ErrorType> error;
    };

    // The entries of body, or the first reason to refuse all of it:
    // - MalformedJson: not exactly one well-formed JSON value in UTF-8;
    // - NotAnArray: the top level is another kind of value;
    // - InvalidEntry: an element is not an object; its "sms" is missing, not a text or empty;
    //   "valid", "expire" or "usetime" is present but not an integer that fits 64 bits;
    //   "memo" or "storename" is present but not a text; or a text holds a NUL character
    //   (which PostgreSQL cannot store).
    // A JSON null counts as absent; keys other than the six are ignored.
    static Result parse(const QByteArray& body);
};
