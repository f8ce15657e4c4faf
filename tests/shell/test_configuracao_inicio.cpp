/*
 * Checks what reading the startup configuration through AjustesVyrax gives over an INI-backed
 * RegistroIni. A fresh profile must yield the defaults, and stored values must be parsed with the
 * decimal comma. A calibration value that is not a number must be rewritten in the profile with
 * its default. Before each case, init points VYRAX_CONFIG_DIR at a new temporary folder, so every
 * case starts from an empty profile. Afterwards a second RegistroIni under the same name is opened
 * to see what the reading wrote back.
 */
#include "ConfiguracaoInicio.h"
#include "AjustesVyrax.h"

#include <QTemporaryDir>
#include <QTest>

class TesteConfiguracaoInicio : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        // A new temporary folder for each case, set as the configuration folder before any
        // registry is opened, so no case sees another's values. Replacing the pointer destroys the
        // previous folder object.
        m_pasta = std::make_unique<QTemporaryDir>();
        qputenv("VYRAX_CONFIG_DIR", m_pasta->path().toUtf8());
    }

    void aFreshProfileReadsTheDefaultsAndMarksTheCurveBounded()
    {
        RegistroIni registro(QStringLiteral("Morvek.Vyrax"));
        AjustesVyrax ajustes(registro);
        const ConfiguracaoInicio config = LeConfiguracaoInicio(ajustes);
        QCOMPARE(config.Porta, QStringLiteral("COM1"));
        QCOMPARE(config.IndiceCorrecao, 1.0);
        QCOMPARE(config.TempoIntervalo, 50);
        QCOMPARE(config.Avaliador, QString());
        QCOMPARE(config.SemPeso, 0.0);
        QCOMPARE(config.ValorZerado, 0.0);
        QCOMPARE(config.Frequencia, 300);
        QCOMPARE(config.BackupCont, 0);
        // Reading alone stores GraficoEstatico as "1" in the profile, which a second registry
        // under the same name then finds.
        QCOMPARE(RegistroIni(QStringLiteral("Morvek.Vyrax")).ReadString("Dados", "GraficoEstatico", ""),
                 QStringLiteral("1"));
    }

    void storedValuesAreReadWithTheDecimalComma()
    {
        RegistroIni registro(QStringLiteral("Morvek.Vyrax"));
        registro.WriteString("Dados", "Porta", "/dev/ttyUSB0");
        // Stored with the decimal comma, so 1234,5678 must come back as the double 1234.5678, and
        // -0,125 as -0.125.
        registro.WriteString("Dados", "IndiceCorrecao", "1234,5678");
        registro.WriteString("Dados", "SemPeso", "8388608");
        registro.WriteString("Dados", "ValorZerado", "-0,125");
        // A leading zero is accepted: "050" reads as 50.
        registro.WriteString("Dados", "Frequencia", "050");
        registro.WriteString("Dados", "BackupCont", "7");
        AjustesVyrax ajustes(registro);
        const ConfiguracaoInicio config = LeConfiguracaoInicio(ajustes);
        QCOMPARE(config.Porta, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(config.IndiceCorrecao, 1234.5678);
        QCOMPARE(config.SemPeso, 8388608.0);
        QCOMPARE(config.ValorZerado, -0.125);
        QCOMPARE(config.Frequencia, 50);
        QCOMPARE(config.BackupCont, 7);
    }

    void aCalibrationValueThatIsNotANumberIsRepaired_data()
    {
        // Each row names a calibration field and the text it must hold after reading when it
        // started as non-numeric.
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("padrao");
        QTest::newRow("SemPeso") << "SemPeso" << "0";
        QTest::newRow("IndiceCorrecao") << "IndiceCorrecao" << "1";
        QTest::newRow("ValorZerado") << "ValorZerado" << "0";
    }
    void aCalibrationValueThatIsNotANumberIsRepaired()
    {
        QFETCH(QString, nome);
        QFETCH(QString, padrao);
        RegistroIni registro(QStringLiteral("Morvek.Vyrax"));
        // After the read, the stored "abc" must be replaced by padrao; for example, IndiceCorrecao
        // goes from abc to 1.
        registro.WriteString("Dados", nome, "abc");
        AjustesVyrax ajustes(registro);
        LeConfiguracaoInicio(ajustes);
        QCOMPARE(RegistroIni(QStringLiteral("Morvek.Vyrax")).ReadString("Dados", nome, ""), padrao);
    }

private:
    std::unique_ptr<QTemporaryDir> m_pasta;
};

QTEST_GUILESS_MAIN(TesteConfiguracaoInicio)
#include "test_configuracao_inicio.moc"
