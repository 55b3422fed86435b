#pragma once

#include <QByteArray>
#include <optional>

// Form-encoded text (application/x-www-form-urlencoded), as a form's body or
// a query string carries it.
namespace HttpForm {
// The value of the first field of that name ("+" is a space); nothing if absent.
std::optional<QByteArray> field(const QByteArray &encoded, const QByteArray &name);
} // namespace HttpForm
