#pragma once

#include <QString>
#include <stdexcept>

// An error that ends the current user action and reaches the general error box with its message.
class TAppError : public std::runtime_error {
public:
    explicit TAppError(const QString& message)
        : std::runtime_error(message.toStdString()), FMessage(message) {}
    const QString& Message() const { return FMessage; }

private:
    QString FMessage;
};
