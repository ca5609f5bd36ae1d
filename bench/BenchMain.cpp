#include "BenchSupport.h"
#include "Exception.h"

#include <QCoreApplication>

#include <cstdio>

// freatica-bench [name ...]: runs the named benchmarks, or all of them.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QStringList wanted = app.arguments().mid(1);
    try {
        for (const TBenchmark& benchmark : Benchmarks()) {
            if (wanted.isEmpty() || wanted.removeAll(QString::fromLatin1(benchmark.Name)) > 0)
                benchmark.Run();
        }
    } catch (const Exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    for (const QString& unknown : wanted)
        std::fprintf(stderr, "unknown benchmark: %s\n", unknown.toUtf8().constData());
    return wanted.isEmpty() ? 0 : 2;
}
