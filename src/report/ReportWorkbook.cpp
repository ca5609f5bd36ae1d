#include "ReportWorkbook.h"

#include "Exception.h"

void WriteReportWorkbook(const TReportSheet& /*aSheet*/, const QString& /*aPath*/) {
    throw Exception(QStringLiteral("The workbook writer is not available in this build"));
}
