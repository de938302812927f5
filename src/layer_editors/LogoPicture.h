// What the logo rows show of a logo's bytes: a small picture and the decoded size.
#pragma once

#include <QImage>
#include <QString>
#include <optional>

#include "common/Bytes.h"

namespace corvisto {

/// A decoded logo as the rows show it.
struct LogoPicture {
    /// At most 200 pixels on the longer side (the rows draw it 50 points square, filled).
    QImage thumbnail;
    int width = 0;
    int height = 0;
};

/// The logo in `bytes`, or nothing when they are not a picture that decodes. Decodes the
/// whole picture: call it off the main thread for pictures a user picked.
std::optional<LogoPicture> readLogoPicture(const ByteVector& bytes);

/// The caption under a logo's title: width "x" height " px", e.g. "640x480 px".
QString logoSizeCaption(int width, int height);

}  // namespace corvisto
