#include "BenchSupport.h"
#include "Exception.h"

#include <QApplication>

#include <cstdio>

// freatica-bench [name ...]: runs the named benchmarks, or all of them.
int main(int argc, char** argv) {
    // The map figures draw charts; without a display they draw offscreen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList wanted = app.arguments().mid(1);
    QStringList names;
    for (const TBenchmark& benchmark : Benchmarks())
        names.append(QString::fromLatin1(benchmark.Name));
    // Refuse a misspelt name before anything runs: some benchmarks take minutes.
    for (const QString& name : wanted) {
        if (!names.contains(name)) {
            std::fprintf(stderr, "unknown benchmark: %s (benchmarks: %s)\n", name.toUtf8().constData(),
                         names.join(QStringLiteral(", ")).toUtf8().constData());
            return 2;
        }
    }
    try {
        for (const TBenchmark& benchmark : Benchmarks()) {
            if (wanted.isEmpty() || wanted.contains(QString::fromLatin1(benchmark.Name)))
                benchmark.Run();
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
