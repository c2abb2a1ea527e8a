#pragma once

#include <QNetworkReply>

#include <string>

namespace mirelan::sync {

// Why a request got no answer from the server, in the terminal's language:
// Qt's own texts ("Connection refused") are English whatever the locale, so
// each kind of failure has its own text; a kind without one is named by
// Qt's text, in `qtText`, after a general reason.
std::string NetworkFailureReason(QNetworkReply::NetworkError error, const std::string& qtText);

}  // namespace mirelan::sync
