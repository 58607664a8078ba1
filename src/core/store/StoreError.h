#pragma once

#include <QString>

#include <stdexcept>

namespace shopcsv {

// A failing statement of an operation that lets database errors pass to its
// caller (the category operations); the command catches it and shows message().
class StoreError : public std::runtime_error
{
public:
    explicit StoreError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    { }
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// The database layer cannot make its objects: its driver is missing or broken.
class DatabaseDriverError : public StoreError
{
public:
    using StoreError::StoreError;
};

} // namespace shopcsv
