// The font chooser's list: installed families only, each one the renderer resolves, searchable.
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include "layer_editors/FontFamilyListModel.h"
#include "render/FontLookup.h"

namespace corvisto {
namespace {

QStringList rows(const FontFamilyListModel& model) {
    QStringList names;
    // Reads through the model's role interface, so the names come back in row order as a view
    // would receive them.
    for (int row = 0; row < model.rowCount(); ++row) {
        names.append(model.data(model.index(row), FontFamilyListModel::FamilyRole).toString());
    }
    return names;
}

TEST(FontFamilyListModel, OffersOnlyFamiliesTheRendererResolves) {
    const FontFamilyListModel model;
    const QStringList names = rows(model);
    // The default font's metric twin and a common family are installed by the project.
    EXPECT_TRUE(names.contains("Nimbus Roman")) << names.join(", ").toStdString();
    EXPECT_TRUE(names.contains("DejaVu Sans"));
    for (const QString& name : names) {
        EXPECT_TRUE(findFont(name.toStdString())) << name.toStdString();
        EXPECT_FALSE(name.contains('[')) << "foundry left in " << name.toStdString();
    }
    // A set drops repeated names, so its size falls short of the list's as soon as one family
    // appears twice.
    EXPECT_EQ(names.size(), QSet<QString>(names.begin(), names.end()).size()) << "duplicates";
}

TEST(FontFamilyListModel, FilterNarrowsIgnoringCaseAndBlanksAround) {
    FontFamilyListModel model;
    // Attached before the first filter is set, the tester checks the model's signals and indexes
    // on each change and aborts the run on a violation.
    const QAbstractItemModelTester tester(&model,
                                          QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy counts(&model, &FontFamilyListModel::countChanged);
    // Taken before filtering, as the yardstick for `narrower`.
    const int all = model.rowCount();

    struct Case {
        QString filter;
        QString mustContain;
        bool narrower;
    };
    const std::vector<Case> cases = {
        {" nimbus ", "Nimbus Roman", true},
        {"DEJAVU SANS", "DejaVu Sans", true},
        {"", "Nimbus Roman", false},
    };
    // The cases share one model, so each filter must replace the one before: "DEJAVU SANS" has to
    // bring back rows that " nimbus " removed.
    for (const Case& test : cases) {
        model.setFilter(test.filter);
        const QStringList names = rows(model);
        EXPECT_TRUE(names.contains(test.mustContain)) << test.filter.toStdString();
        EXPECT_EQ(model.rowCount() < all, test.narrower) << test.filter.toStdString();
        for (const QString& name : names) {
            EXPECT_TRUE(name.contains(test.filter.trimmed(), Qt::CaseInsensitive));
        }
        EXPECT_GE(model.indexOf(test.mustContain), 0);
    }
    // One signal for each of the three filters, counted before the fourth is set.
    EXPECT_EQ(counts.count(), 3);

    model.setFilter("no such family at all");
    EXPECT_EQ(model.rowCount(), 0);
    // A family that is filtered out must give -1 and not its former row.
    EXPECT_EQ(model.indexOf("Nimbus Roman"), -1);
}

}  // namespace
}  // namespace corvisto
