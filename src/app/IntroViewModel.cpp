// The fixed feature rows of the introduction.
#include "app/IntroViewModel.h"

#include <array>

#include "platform/Telemetry.h"

namespace corvisto {
namespace {

struct Feature {
    const char* symbol;
    // Null for the row whose text data() builds from the current mockup count.
    const char* text;
};

// The number behind the catalogue claim of the first row.
constexpr std::size_t kClaimedMockups = 300;

// The entry with the null text has to stay first, because setMockupCount() reports a change for
// row 0 only.
constexpr std::array<Feature, 6> kFeatures{{
    {"photo.artframe", nullptr},
    {"ipad.and.iphone", "Contains iPhone, iPad, Mac, Apple Watch mockups"},
    {"arrow.up.backward.and.arrow.down.forward", "High resolution exports"},
    {"photo.on.rectangle.angled", "Wide variety of mockups"},
    {"crop.rotate", "Edit, crop and rotate your images"},
    {"star", "Save your favorite mockups"},
}};

}  // namespace

// The comparison is strict: 301 gives "Access over 300 HD mockups", 300 gives "Access 300 HD
// mockups", 1 takes the singular and 0 gives "Access 0 HD mockups".
QString mockupCountClaim(std::size_t count) {
    if (count > kClaimedMockups) {
        return QStringLiteral("Access over %1 HD mockups").arg(kClaimedMockups);
    }
    return count == 1 ? QStringLiteral("Access 1 HD mockup")
                      : QStringLiteral("Access %1 HD mockups").arg(count);
}

IntroViewModel::IntroViewModel(QObject* parent) : QAbstractListModel(parent) {}

int IntroViewModel::rowCount(const QModelIndex& parent) const {
    // The list is flat, so a valid parent, which is a row, has no children.
    return parent.isValid() ? 0 : static_cast<int>(kFeatures.size());
}

QVariant IntroViewModel::data(const QModelIndex& index, int role) const {
    // Turns away invalid, out-of-range and foreign indexes, which keeps the array access below in
    // bounds.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) {
        return {};
    }
    const Feature& feature = kFeatures[static_cast<std::size_t>(index.row())];
    switch (role) {
        case SymbolRole:
            return QString::fromLatin1(feature.symbol);
        case Qt::DisplayRole:
        case TextRole:
            return feature.text ? QString::fromLatin1(feature.text)
                                : mockupCountClaim(m_mockupCount);
        default:
            return {};
    }
}

QHash<int, QByteArray> IntroViewModel::roleNames() const {
    return {{SymbolRole, "symbol"}, {TextRole, "text"}};
}

void IntroViewModel::setMockupCount(std::size_t count) {
    if (count == m_mockupCount) {
        return;
    }
    m_mockupCount = count;
    // Names both roles that data() answers with the text; the symbol does not depend on the count.
    Q_EMIT dataChanged(index(0), index(0), {Qt::DisplayRole, TextRole});
}

void IntroViewModel::shown() {
    Telemetry::send("show_intro");
}

}  // namespace corvisto
