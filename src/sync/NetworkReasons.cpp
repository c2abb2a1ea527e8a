/*
 * Turns a Qt network error code into one translated line for the user. The code alone picks the
 * text; Qt's own wording is used only when no case matches.
 */
#include "sync/NetworkReasons.h"

#include "language/TerminalLanguage.h"

namespace mirelan::sync {

std::string NetworkFailureReason(QNetworkReply::NetworkError error, const std::string& qtText)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::ConnectionRefusedError: return Tr("Terminal", "the server refused the connection (is it running?)");
    case E::RemoteHostClosedError: return Tr("Terminal", "the server closed the connection before it answered");
    case E::HostNotFoundError: return Tr("Terminal", "the server's name was not found (check the address and the network)");
    case E::TimeoutError: return Tr("Terminal", "the connection to the server timed out");
    case E::OperationCanceledError: return Tr("Terminal", "the request was cancelled");
    case E::SslHandshakeFailedError:
        return Tr("Terminal", "the secure connection could not be made (the server's certificate is not trusted)");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError: return Tr("Terminal", "the network is not available");
    // Five proxy errors share one text, so the message does not tell a proxy that was not found
    // from one that wants a login.
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError: return Tr("Terminal", "the proxy could not be used");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError: return Tr("Terminal", "the address is not one this program can use");
    default: break;
    }
    // Reached by codes without a case, so those still get a message: ContentNotFoundError, 203 in
    // Qt, fills %1 with 203 and %2 with Qt's text.
    return Fill(Tr("Terminal", "network error %1 (%2)"), {std::to_string(static_cast<int>(error)), qtText});
}

}  // namespace mirelan::sync
