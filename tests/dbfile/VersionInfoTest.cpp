/*
 * Checks the program's version information, the version text that joins it with the data version
 * of the open database, and the look-ups between substances and their metabolites. The fixture
 * creates the singletons these functions rely on and destroys them after each test. The connection
 * starts out closed, so a test that needs data calls OpenTemplateCopy first, and the others check
 * the behaviour without a database.
 */
#include "DbFileTestSupport.h"
#include "EntityDefinitions.h"
#include "SchemaInfo.h"
#include "TDACDatabaseConnection.h"
#include "TVersionInfo.h"

#include <QDate>

#include <algorithm>

namespace {

TEST(VersionInfoTest, VersionComesFromTheBuildAndTheDateIsTheProgramsConstant) {
    TVersionInfo& info = TVersionInfo::CreateSingleton();
    EXPECT_EQ(info.MajorVersion(), QStringLiteral("4"));
    EXPECT_EQ(info.MinorVersion(), QStringLiteral("3"));
    EXPECT_EQ(info.Release(), QStringLiteral("2"));
    EXPECT_EQ(QDateFromDateTime(info.BuildDateAsDate()), QDate(2023, 12, 14));
    EXPECT_TRUE(info.BetaVersion().isEmpty());
    EXPECT_EQ(ExceptionMessage([] { TVersionInfo::CreateSingleton(); }),
              QStringLiteral("Error: Object already created, use TVersionInfo.GetSingleton."));
    // The reference info is invalid from here on. Destroying the singleton also matters to later
    // tests, whose SetUp creates it again and would otherwise throw.
    TVersionInfo::DestroySingleton();
    EXPECT_FALSE(TVersionInfo::Created());
    EXPECT_EQ(ExceptionMessage([] { TVersionInfo::GetSingleton(); }),
              QStringLiteral("Error: Object not created, use TVersionInfo.CreateSingleton."));
}

// The version text and the relation look-ups on the connection the commands singleton holds.
class SchemaInfoTest : public DbTempDirTest {
protected:
    void SetUp() override {
        DbTempDirTest::SetUp();
        TVersionInfo::CreateSingleton();
        TDACDatabaseConnection::CreateSingleton();
    }
    void TearDown() override {
        // Cleans up in the reverse order of creation. This call also runs after tests that never
        // opened a database, so it has to cope with definitions that were not created.
        DestroyRecordSetDefinitions();
        TDACDatabaseConnection::DestroySingleton();
        TVersionInfo::DestroySingleton();
        DbTempDirTest::TearDown();
    }
    // The result refers to the database held by the connection singleton, so it is valid until
    // TearDown and must not be deleted by the test.
    TDACDatabase& OpenTemplateCopy() {
        const QString path = CopyDatabase(TemplateDatabase(), Path(QStringLiteral("copy.fdb")));
        TDACDatabase& db = *TDACDatabaseConnection::GetSingleton().DACDatabase();
        db.Connect(dtDBXFirebirdEmbedded, path, path, QString::fromLatin1(TestDbUser),
                   QString::fromLatin1(TestDbPassword), false, QString());
        db.SetServerBoolTrue(QStringLiteral("Y"));
        db.SetServerBoolFalse(QStringLiteral("N"));
        CreateRecordSetDefinitions(db.DBType());
        return db;
    }
    // Takes its argument by value and sorts that copy. Comparing sorted lists ignores the order of
    // the look-ups but still notices duplicates.
    T1DInt64Array Sorted(T1DInt64Array aIDs) {
        std::sort(aIDs.begin(), aIDs.end());
        return aIDs;
    }
    // Collects the first column of all rows; a query without rows gives an empty array.
    T1DInt64Array IDsOf(const QString& aSQL) {
        T1DInt64Array ids;
        std::unique_ptr<TDACQuery> query =
            TDACDatabaseConnection::GetSingleton().DACDatabase()->OpenQuery(aSQL);
        for (; !query->Eof(); query->Next())
            ids.push_back(query->AsLargeInt(0));
        query->Close();
        return Sorted(ids);
    }
};

TEST_F(SchemaInfoTest, VersionTextSplitsTheDataVersion) {
    TDACDatabase& db = OpenTemplateCopy();
    EXPECT_EQ(VersionText(), QStringLiteral("4.3.2"));
    // The data version holds two numbers, split at the hundreds: 1205 gives 12 and 5, without a
    // leading zero. The changed text also shows that the value is read again after the update.
    db.ExecuteDirect(QStringLiteral("UPDATE SYSDBINFO SET DBVERSIONDATA=1205"));
    EXPECT_EQ(VersionText(), QStringLiteral("4.12.5"));
}

TEST_F(SchemaInfoTest, VersionTextWithoutAConnectionNamesIt) {
    // The leading 4 remains without a database; only the part after it is replaced by a message in
    // the chosen language.
    for (const auto& [language, text] : {std::pair{"Nederlands", "4.geen database geopend."},
                                         std::pair{"English, UK", "4.no database open."}}) {
        LanguagesGuard languages(QString::fromLatin1(language));
        EXPECT_EQ(VersionText(), QString::fromUtf8(text));
    }
}

TEST_F(SchemaInfoTest, MetabolitesAndParentsFollowTheMetaboliteRelations) {
    OpenTemplateCopy();
    // A substance with metabolites and one of them; the isomer relations ("I") must not count.
    const T1DInt64Array parents =
        IDsOf(QStringLiteral("SELECT FIRST 1 STOFIDIN FROM STOFRELATIE WHERE STOFRELATIETYPECODE='M' "
                             "GROUP BY STOFIDIN ORDER BY COUNT(*) DESC, STOFIDIN"));
    ASSERT_EQ(parents.size(), 1u);
    const T1DInt64Array expectedMetabolites = IDsOf(
        QStringLiteral("SELECT STOFIDOUT FROM STOFRELATIE WHERE STOFRELATIETYPECODE='M' AND STOFIDIN=%1")
            .arg(parents[0]));
    // Requires at least two, so that a look-up returning just the first row would fail.
    ASSERT_GT(expectedMetabolites.size(), 1u);
    EXPECT_EQ(Sorted(MetaboliteStofIDs(parents[0])), expectedMetabolites);
    const int64_t metabolite = expectedMetabolites[0];
    EXPECT_EQ(Sorted(ParentStofIDs(metabolite)),
              IDsOf(QStringLiteral("SELECT STOFIDIN FROM STOFRELATIE WHERE STOFRELATIETYPECODE='M' AND "
                                   "STOFIDOUT=%1")
                        .arg(metabolite)));
    // An id without relations gives an empty list, not an exception.
    EXPECT_TRUE(MetaboliteStofIDs(-5).empty());
}

// The connection singleton exists here but was never connected, which is a broken precondition and
// so asserts, unlike an unknown id.
TEST_F(SchemaInfoTest, LookupsNeedAConnectedDatabase) {
    EXPECT_THROW(MetaboliteStofIDs(1), EAssertionFailed);
    EXPECT_THROW(ParentStofIDs(1), EAssertionFailed);
}

} // namespace
