// The links the application opens: support mail, social page and the feedback page that
// stands in for a store review prompt.
#pragma once

#include <QString>
#include <QUrl>

namespace corvisto {

/// Support address ($CORVISTO_SUPPORT_EMAIL).
QString supportEmail();
/// The product's social page; only an http or https URL counts ($CORVISTO_SOCIAL_URL).
QUrl socialPageUrl();
/// Where users leave a review; only an http or https URL counts, empty by default
/// ($CORVISTO_FEEDBACK_URL).
QUrl feedbackPageUrl();

/// "mailto:" the support address with the subject "Corvisto".
QUrl supportMailUrl();

/// Asks for a review: opens the feedback page when one is set, otherwise does nothing.
void requestReview();

/// Whether a link is one we open: a valid mail or web link.
bool isOpenableLink(const QUrl& url);

/// Opens a link with the desktop's handler; false when it is not a mail or web link or the
/// desktop cannot open it.
bool openLink(const QUrl& url);

}  // namespace corvisto
