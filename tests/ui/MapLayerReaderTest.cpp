/*
 * Runs TMapLayerReader::ReadFileSeries on small layer files written to a temporary folder and on
 * three layers from the source tree. Each case's bytes go through Write, the reader adds its
 * polylines to a series the caller owns, and Coordinates turns that series into plain pairs for
 * comparing. The failure cases compare the message or the exception type, and some also check that
 * the series has not grown.
 */
#include "TMapLayerReader.h"

#include "Exception.h"
#include "TestSupport.h"

#include <QFile>

namespace {

const QString NotFound = QStringLiteral("Bestand \"%s\" niet gevonden.");

class MapLayerReaderTest : public TempDirTest {
protected:
    // Each call overwrites the same layer.txt, since WriteOnly truncates. The QFile is closed by
    // its destructor on return, which flushes the bytes before the reader opens the path.
    QString Write(const QByteArray& aContents) {
        const QString path = Path(QStringLiteral("layer.txt"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aContents);
        return path;
    }

    TMapLayerReader FReader{QStringLiteral("TfrmMain_FRT")};
};

// Fails the running test when a point's ID is not 0, so it suits only series filled entirely from
// files.
std::vector<std::vector<std::pair<int, int>>> Coordinates(const TAXY_RD_Points& aSeries) {
    std::vector<std::vector<std::pair<int, int>>> result;
    for (const TXY_RD_Points& polyline : aSeries) {
        auto& line = result.emplace_back();
        for (const TXY_RD_Point& point : polyline) {
            EXPECT_EQ(point.ID, 0);
            line.emplace_back(point.X_RD, point.Y_RD);
        }
    }
    return result;
}

} // namespace

TEST_F(MapLayerReaderTest, ReadsBlocksInFileOrder) {
    struct TCase {
        const char* Name;
        QByteArray Contents;
        std::vector<std::vector<std::pair<int, int>>> Expected;
    };
    // A block is a line with the number of points, then that many lines with X and Y. In the first
    // case 3 takes the next three lines, so the 2 after them opens the second polyline.
    const std::vector<TCase> cases = {
        {"two blocks", "3\n5 6\n1 2\n3 4\n2\n-7 8\n9 10\n", {{{5, 6}, {1, 2}, {3, 4}}, {{-7, 8}, {9, 10}}}},
        {"rest of lines ignored", "1 points follow\n100 200 extra text\n", {{{100, 200}}}},
        {"no final line end", "1\n100 200", {{{100, 200}}}},
        {"CR LF line ends", "2\r\n1 2\r\n3 4\r\n", {{{1, 2}, {3, 4}}}},
        {"empty file", "", {}},
    };
    for (const TCase& c : cases) {
        TAXY_RD_Points series;
        FReader.ReadFileSeries(Write(c.Contents), series, NotFound);
        EXPECT_EQ(Coordinates(series), c.Expected) << c.Name;
    }
}

TEST_F(MapLayerReaderTest, AppendsToWhatIsThere) {
    // The point that was there has ID 7 and points read from a file get 0, so the order of the two
    // polylines is visible.
    TAXY_RD_Points series(1, TXY_RD_Points{{7, 1, 1}});
    FReader.ReadFileSeries(Write("1\n5 5\n"), series, NotFound);
    ASSERT_EQ(series.size(), 2u);
    EXPECT_EQ(series[0][0].ID, 7);
    EXPECT_EQ(series[1][0].X_RD, 5);
}

TEST_F(MapLayerReaderTest, MissingFileGivesTheNotFoundText) {
    TAXY_RD_Points series;
    const QString path = Path(QStringLiteral("absent.txt"));
    EXPECT_EQ(ExceptionMessage([&] { FReader.ReadFileSeries(path, series, NotFound); }),
              QStringLiteral("Bestand \"%1\" niet gevonden.").arg(path));
}

TEST_F(MapLayerReaderTest, MalformedFilesFailAndLeaveTheSeriesAlone) {
    struct TCase {
        const char* Name;
        QByteArray Contents;
        QString ExpectedTail;
    };
    // The first case holds a good point before the bad line, and the last announces three points
    // but has two, so a block that is partly read must not reach the series.
    const std::vector<TCase> cases = {
        {"letters for a number", "2\n1 2\nabc 4\n", "(SystemText=\"Invalid numeric input\", ErrorCode=106)"},
        {"number glued to text", "1\n12x 4\n", "(SystemText=\"Invalid numeric input\", ErrorCode=106)"},
        {"outside 32 bits", "1\n1 99999999999\n", "(SystemText=\"Invalid numeric input\", ErrorCode=106)"},
        {"block cut short", "3\n1 2\n3 4\n", "(SystemText=\"Read beyond end of file\", ErrorCode=100)"},
    };
    for (const TCase& c : cases) {
        TAXY_RD_Points series(1, TXY_RD_Points{{1, 1, 1}});
        const QString path = Write(c.Contents);
        const QString message = ExceptionMessage([&] { FReader.ReadFileSeries(path, series, NotFound); });
        EXPECT_EQ(
            message,
            QStringLiteral("Cannot access file \"%1\" from TfrmMain_FRT.ReadFileSeries.\r\r").arg(path) +
                c.ExpectedTail)
            << c.Name;
        EXPECT_EQ(series.size(), 1u) << c.Name;
    }
}

TEST_F(MapLayerReaderTest, BlockOfNoPointsFailsItsAssertion) {
    for (const QByteArray& contents :
         {QByteArray("0\n"), QByteArray("-2\n1 2\n"), QByteArray("1\n1 2\n0\n")}) {
        // In the third file a complete block comes before the 0, yet the series must stay empty:
        // polylines are handed over only once the whole file has been read.
        TAXY_RD_Points series;
        const QString path = Write(contents);
        EXPECT_THROW(FReader.ReadFileSeries(path, series, NotFound), EAssertionFailed)
            << contents.constData();
        EXPECT_TRUE(series.empty());
    }
}

// Editors leave blank lines at the end or no final line end; neither may stop the start-up.
TEST_F(MapLayerReaderTest, TrailingBlankLinesAndMissingFinalLineEndAreAccepted) {
    for (const QByteArray& contents :
         {QByteArray("2\n1 2\n3 4\n\n\n"), QByteArray("2\r\n1 2\r\n3 4\r\n \r\n\t\r\n"),
          QByteArray("2\n1 2\n3 4"), QByteArray("\n2\n1 2\n3 4\n")}) {
        TAXY_RD_Points series;
        FReader.ReadFileSeries(Write(contents), series, NotFound);
        ASSERT_EQ(series.size(), 1u) << contents.constData();
        EXPECT_EQ(series[0].size(), 2u);
        EXPECT_EQ(series[0][1].Y_RD, 4);
    }
    // Blank lines do not make up for missing points: the block announces three and has two, so it
    // still fails.
    TAXY_RD_Points series;
    EXPECT_THROW(FReader.ReadFileSeries(Write("3\n1 2\n3 4\n\n"), series, NotFound), Exception);
}

TEST_F(MapLayerReaderTest, ReadsTheShippedLayers) {
    struct TCase {
        const char* File;
        size_t Blocks;
        size_t Points;
    };
    // The totals are tied to the contents of the layer files, so editing a layer means changing
    // them here.
    for (const TCase& c :
         {TCase{"Nederland_RD_freatica.txt", 28, 6424}, TCase{"Rivieren_RD_freatica.txt", 18, 1388},
          TCase{"Schaalstok_RD_freatica.txt", 4, 8}}) {
        TAXY_RD_Points series;
        FReader.ReadFileSeries(SourceDir() + QStringLiteral("/resources/map/") + QString::fromLatin1(c.File),
                               series, NotFound);
        size_t points = 0;
        for (const auto& polyline : series)
            points += polyline.size();
        EXPECT_EQ(series.size(), c.Blocks) << c.File;
        EXPECT_EQ(points, c.Points) << c.File;
    }
}
