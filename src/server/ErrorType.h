#pragma once

// The numbers the service puts under "errtype" beside "result": "err". They are part of the
// service's contract (the README lists them) and never change meaning; a new kind of refusal
// takes a new number.
enum class ErrorType {
    UnknownAction = 1,        // no "ac", an unknown one, or a path other than /fvandel.php
    InvalidDevice = 2,        // "sn" missing, repeated, empty, too long or with other characters
    BodyTooLarge = 3,         // the request body is larger than the limit (1 MiB by default)
    MalformedJson = 4,        // the body is not one well-formed UTF-8 JSON value
    NotAnArray = 5,           // the body's top level is not an array
    InvalidEntry = 6,         // an entry is not an object with an "sms" text, or a field has the
                              // wrong kind (see UploadEntry)
    UnknownRecord = 7,        // "id" missing or malformed, no such record, or another device's
    InvalidState = 8,         // "state" missing, not a decimal integer, or not allowed here
    StorageFailure = 9,       // the database refused or failed; nothing was changed
    InvalidQueryValue = 10,   // "pnid", "ver", "os" or "src" too long, repeated or holding
                              // control characters
    WrongMethod = 11,         // addsms not as POST, or another action as POST
    MalformedRequest = 12,    // not a well-formed HTTP/1.x request (two different
                              // Content-Length headers, a broken chunked body, ...)
    RequestTimeout = 13,      // the request's head or body did not arrive in time
    TooManyConnections = 14,  // the server holds as many connections as it may
    InvalidPage = 15,         // listsms: "limit" or "after" repeated, not a whole number or
                              // out of range
};
