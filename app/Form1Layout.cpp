// The widgets of the main window and their places.
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/Form1.h"
#include "app/JpegPicture.h"
#include "app/KvoRoutines.h"
#include "app/StatusLamp.h"
#include "controls/HBCheckBox.h"
#include "controls/HBEdit.h"
#include "controls/RadioGroup.h"
#include "controls/UxLED.h"

namespace {

QLineEdit* ReadOnlyEdit(QLineEdit* edit)
{
    edit->setReadOnly(true);
    return edit;
}

}  // namespace

template <class T>
T* TForm1::Make(const char* name, QWidget* parent)
{
    T* widget = new T(parent);
    Register(widget, QString::fromLatin1(name));
    return widget;
}

void TForm1::Register(QObject* object, const QString& name)
{
    object->setObjectName(name);
    controls_.insert(name, object);
}

void TForm1::BuildMenus()
{
    auto action = [this](QMenu* menu, const char* name, const char* text) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        Register(a, QString::fromLatin1(name));
        return a;
    };
    auto menu = [this](const char* name, const char* text) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(text));
        Register(m->menuAction(), QString::fromLatin1(name));
        return m;
    };

    QMenu* nastawy = menu("miNastawy", "Nastawy");
    connect(action(nastawy, "miNastawyOpen", "Otwórz plik"), &QAction::triggered, this,
            [this] { miNastawyOpenClick(); });
    action(nastawy, "miNastawySave", "Zapisz plik");
    action(nastawy, "miNastawySaveAs", "Zapisz plik jako...");
    nastawy->addSeparator();
    action(nastawy, "miNastawyPrint", "Drukuj");

    QMenu* komunikacja = menu("miKomunikacja", "Komunikacja");
    connect(action(komunikacja, "miConnect", "Polącz"), &QAction::triggered, this,
            [this] { miConnectClick(); });
    connect(action(komunikacja, "Rozlcz1", "Rozłącz"), &QAction::triggered, this,
            [this] { DisconnectClick(); });
    komunikacja->addSeparator();
    connect(action(komunikacja, "N1", "Odczyt nastaw z KVO"), &QAction::triggered, this,
            [this] { N1Click(); });
    action(komunikacja, "miWriteCfgToPLC", "Zapis nastaw do KVO");

    QMenu* zdarzenia = menu("miZdarzenia", "Zdarzenia");
    action(zdarzenia, "miOdczytRejestruZKvo", "Odczyt rejestru z KVO")->setEnabled(false);
    action(zdarzenia, "miOpenRzFile", "Otwórz plik");
    action(zdarzenia, "miRzSaveAs", "Zapisz jako...")->setEnabled(false);
    zdarzenia->addSeparator();
    action(zdarzenia, "Drukuj1", "Drukuj")->setEnabled(false);

    QMenu* komentarz = menu("miComment", "Komentarz");
    action(komentarz, "miCommentEdit", "Edytuj");
    action(komentarz, "miCommentPost", "Zapisz zmiany");
    action(komentarz, "miCommentCancelEdit", "Wycofaj zmiany");

    QAction* viewDebug = menuBar()->addAction(QString::fromUtf8("Okno komunikatów"));
    Register(viewDebug, "miViewDebug");
    viewDebug->setCheckable(true);
    viewDebug->setChecked(true);
    connect(viewDebug, &QAction::triggered, this, [this] { miViewDebugClick(); });
}

void TForm1::BuildStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName("StatusBar1");
    const int widths[4] = {90, 120, 100, 50};
    for (int i = 0; i < 4; ++i) {
        if (i == 2) {
            lamp_ = new TStatusLamp(bar);
            lamp_->setFixedWidth(widths[i]);
            bar->addWidget(lamp_);
            continue;
        }
        panels_[i] = new QLabel(bar);
        panels_[i]->setMinimumWidth(widths[i]);
        bar->addWidget(panels_[i], i == 1 ? 1 : 0);
    }
    panels_[0]->setText(QString::fromUtf8(" Brak połączenia"));
}

void TForm1::BuildTabs()
{
    pageControl_ = Make<QTabWidget>("PageControl1", nullptr);
    struct Tab {
        const char* name;
        const char* caption;
        QWidget* (TForm1::*build)();
    };
    const Tab tabs[] = {
        {"tsKVO", "KVO", &TForm1::BuildKvoTab},
        {"tsCzasy", "Czasy działania", &TForm1::BuildCzasyTab},
        {"tsPrgDzialania", "Programowanie dzałania", &TForm1::BuildPrgDzialaniaTab},
        {"TsPorty", "Porty KVO", &TForm1::BuildPortyTab},
        {"tsZdarzenia", "Zdarzenia", &TForm1::BuildZdarzeniaTab},
        {"TabSheet5", "Ustawienia transmisji PC", &TForm1::BuildPcPortTab},
        {"tsMonitor", "Ustawienia KVO", &TForm1::BuildMonitorTab},
        {"tsBiezace", "Bieżące", &TForm1::BuildBiezaceTab},
        {"tsSterowanie", "Sterowanie", &TForm1::BuildSterowanieTab},
        {"tsHasla", "Hasła", &TForm1::BuildHaslaTab},
        {"tsABOUT", "O programie", &TForm1::BuildAboutTab},
        {"tsTEST", "TEST", &TForm1::BuildTestTab},
    };
    for (const Tab& tab : tabs) {
        QWidget* page = (this->*tab.build)();
        Register(page, QString::fromLatin1(tab.name));
        pageControl_->addTab(page, QString::fromUtf8(tab.caption));
    }
}

QWidget* TForm1::BuildKvoTab()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    auto* picture = Make<QLabel>("imgKVO", page);
    picture->setPixmap(QPixmap::fromImage(KvoPicture()));
    picture->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    layout->addWidget(picture);

    auto* right = new QVBoxLayout;
    auto* identity = new QGridLayout;
    const std::pair<const char*, const char*> fields[] = {
        {"EditTyp", "Typ"}, {"EditNrFabr", "Nr fabryczny"}, {"EditRokProd", "Rok produkcji"},
        {"edVer", "Wersja"}};
    int row = 0;
    for (const auto& [name, label] : fields) {
        identity->addWidget(new QLabel(QString::fromUtf8(label), page), row, 0);
        identity->addWidget(ReadOnlyEdit(Make<QLineEdit>(name, page)), row, 1);
        ++row;
    }
    static_cast<QLineEdit*>(controls_.value("EditTyp"))->setText("KVO");
    static_cast<QLineEdit*>(controls_.value("EditRokProd"))->setText("####");
    right->addLayout(identity);

    auto* comment = Make<QGroupBox>("pnlComment", page);
    comment->setTitle("Komentarz");
    auto* commentLayout = new QVBoxLayout(comment);
    auto* memo = Make<QPlainTextEdit>("memoComment", comment);
    memo->setReadOnly(true);
    commentLayout->addWidget(memo);
    comment->setVisible(false);
    right->addWidget(comment, 1);
    right->addStretch(0);
    layout->addLayout(right, 1);
    return page;
}

QWidget* TForm1::BuildCzasyTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    sgCzasy_ = Make<QTableWidget>("sgCzasy", page);
    sgCzasy_->setRowCount(21);
    sgCzasy_->setColumnCount(3);
    sgCzasy_->horizontalHeader()->setVisible(false);
    sgCzasy_->verticalHeader()->setVisible(false);
    sgCzasy_->horizontalHeader()->setDefaultSectionSize(124);
    sgCzasy_->verticalHeader()->setDefaultSectionSize(18);
    sgCzasy_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int r = 0; r < 21; ++r) {
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem;
            // The first row and column are fixed.
            if (r == 0 || c == 0) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(palette().color(QPalette::Button));
            }
            sgCzasy_->setItem(r, c, item);
        }
    }
    layout->addWidget(sgCzasy_);
    return page;
}

QWidget* TForm1::BuildPrgDzialaniaTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    auto* panel = Make<QWidget>("pnlProgramowanieDzialania", nullptr);
    panel->setMinimumHeight(25 * 20 + 10);
    for (int number = 801; number <= 910; ++number)
        Make<QCheckBox>(("CheckBox" + std::to_string(number)).c_str(), panel);
    panel->installEventFilter(this);
    scroll->setWidget(panel);
    layout->addWidget(scroll);
    return page;
}

QWidget* TForm1::BuildPortyTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto group = [this, page](const char* name, const char* title, int port) {
        auto* box = Make<QGroupBox>(name, page);
        box->setTitle(QString::fromUtf8(title));
        auto* grid = new QGridLayout(box);
        const std::string p = std::to_string(port);
        auto* bpsLabel = Make<QLabel>(("lbPort" + p + "_bps").c_str(), box);
        bpsLabel->setText(QString::fromUtf8("Bity na sekundę"));
        auto* bps = Make<QComboBox>(("Port" + p + "_bps").c_str(), box);
        bps->setEditable(true);
        for (const char* rate : {"1200", "2400", "4800", "9600", "19200"})
            bps->addItem(rate);
        auto* parLabel = Make<QLabel>(("lbPort" + p + "_par").c_str(), box);
        parLabel->setText(QString::fromUtf8("Parzystość"));
        auto* par = Make<QComboBox>(("Port" + p + "_par").c_str(), box);
        par->setEditable(true);
        for (const char* parity : {"Parzysta", "Nieparzysta", "Brak"})
            par->addItem(parity);
        auto* adrLabel = Make<QLabel>(("lbPort" + p + "_adr").c_str(), box);
        adrLabel->setText(QString::fromUtf8("Adres urządzenia"));
        auto* adr = Make<QLineEdit>(("Port" + p + "_adr").c_str(), box);
        grid->addWidget(bpsLabel, 0, 0);
        grid->addWidget(bps, 0, 1);
        grid->addWidget(parLabel, 1, 0);
        grid->addWidget(par, 1, 1);
        grid->addWidget(adrLabel, 2, 0);
        grid->addWidget(adr, 2, 1);
        return box;
    };
    auto* port1 = group("Port1GroupBox", "Port szeregowy 1 (RS-232)", 1);
    auto* port2 = group("Port2GroupBox", "Port szeregowy 2 (RS-485)", 2);
    auto* row = new QHBoxLayout;
    row->addWidget(port1);
    row->addWidget(port2);
    layout->addLayout(row);
    auto* save = Make<QCheckBox>("port2_zapis_z_nastawami", page);
    save->setText(QString::fromUtf8(
        "Zapis parametrów portu szeregowego do KVO przy zapisie pozostałych nastaw"));
    layout->addWidget(save);
    auto* write = Make<QPushButton>("btnUstawPort2", page);
    write->setText("Zapisz parametry portu do KVO");
    layout->addWidget(write, 0, Qt::AlignLeft);
    auto* note = Make<QPlainTextEdit>("verDescMemo", page);
    note->setReadOnly(true);
    note->setVisible(false);
    note->setMaximumHeight(60);
    layout->addWidget(note);
    layout->addStretch(1);
    return page;
}

QWidget* TForm1::BuildZdarzeniaTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* top = Make<QWidget>("pnlZdarzenia", page);
    top->setMinimumHeight(60);
    top->installEventFilter(this);
    auto* number = ReadOnlyEdit(Make<QLineEdit>("Edit3", top));
    number->setGeometry(4, 4, 110, 22);
    ReadOnlyEdit(Make<QLineEdit>("Edit1", top))->setGeometry(120, 4, 80, 22);
    ReadOnlyEdit(Make<QLineEdit>("Edit2", top))->setGeometry(206, 4, 80, 22);
    ReadOnlyEdit(Make<QLineEdit>("evEdit", top))->setGeometry(4, 32, 500, 22);
    auto* upDown = Make<QSpinBox>("evUpDown", top);
    upDown->setWrapping(true);
    upDown->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    upDown->setFixedWidth(18);
    upDown->setGeometry(506, 32, 18, 22);
    ReadOnlyEdit(Make<QLineEdit>("Edit13", top))->setVisible(false);
    auto* list = Make<QPushButton>("btnListaZdarzen", top);
    list->setText(QString::fromUtf8("Lista zdarzeń"));
    list->setGeometry(400, 4, 100, 24);
    layout->addWidget(top);

    auto* clocks = new QHBoxLayout;
    clocks->addWidget(new QLabel("KVO:", page));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>("Edit5", page)));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>("Edit6", page)));
    clocks->addWidget(new QLabel("PC:", page));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>("Edit7", page)));
    clocks->addWidget(ReadOnlyEdit(Make<QLineEdit>("Edit8", page)));
    layout->addLayout(clocks);

    auto* stack = new QWidget(page);
    auto* stackLayout = new QGridLayout(stack);
    stackLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(stack);
    scroll->setWidgetResizable(true);
    auto* states = new QWidget;
    auto* grid = new QGridLayout(states);
    grid->setVerticalSpacing(0);
    for (int i = 1; i <= 160; ++i) {
        auto* box = Make<QCheckBox>(("CheckBox" + std::to_string(i)).c_str(), states);
        box->setEnabled(false);
        auto* label = Make<QLabel>(("zdLabel" + std::to_string(i)).c_str(), states);
        label->setText(QString::number(i));
        const int column = (i - 1) / 40;
        const int row = (i - 1) % 40;
        grid->addWidget(box, row, column * 2);
        grid->addWidget(label, row, column * 2 + 1, Qt::AlignLeft);
    }
    for (int column = 0; column < 4; ++column)
        grid->setColumnStretch(column * 2 + 1, 1);
    scroll->setWidget(states);
    stackLayout->addWidget(scroll, 0, 0);
    auto* report = Make<QListWidget>("lboxZdarzenia", stack);
    QFont fixed("Courier New");
    fixed.setStyleHint(QFont::Monospace);
    report->setFont(fixed);
    report->setVisible(false);
    stackLayout->addWidget(report, 0, 0);
    layout->addWidget(stack, 1);
    return page;
}

QWidget* TForm1::BuildPcPortTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* grid = new QGridLayout;
    auto combo = [this, page](const char* name, std::initializer_list<const char*> items) {
        auto* box = Make<QComboBox>(name, page);
        box->setEditable(true);
        for (const char* item : items)
            box->addItem(QString::fromUtf8(item));
        return box;
    };
    auto* com = combo("PortPC_COM", {});
    com->installEventFilter(this);
    auto* rate = combo("PortPC_rate", {"300", "600", "1200", "2400", "4800", "9600", "19200"});
    auto* parity = combo("PortPC_parity", {"Brak", "Nieparzysta", "Parzysta"});
    auto* stopBits = combo("PortPC_StopBits", {"1", "2"});
    auto* address = Make<QSpinBox>("PortPC_Adr", page);
    address->setRange(1, 247);
    const std::pair<const char*, QWidget*> rows[] = {
        {"Port", com}, {"Bity na sekundę", rate}, {"Parzystość", parity},
        {"Bity stopu", stopBits}, {"Adres urządzenia", address}};
    int row = 0;
    for (const auto& [label, widget] : rows) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), page), row, 0);
        grid->addWidget(widget, row, 1);
        ++row;
    }
    auto mark = [this] { portSettingsModified_ = true; };
    for (QComboBox* box : {com, rate, parity, stopBits})
        connect(box, &QComboBox::currentTextChanged, this, mark);
    connect(address, &QSpinBox::valueChanged, this, mark);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    auto* reset = Make<QPushButton>("PortPC_Reset", page);
    reset->setText(QString::fromUtf8("Ustawienia domyślne"));
    connect(reset, &QPushButton::clicked, this, [this] { PortPC_ResetClick(); });
    auto* connectButton = Make<QPushButton>("Connect", page);
    connectButton->setText(QString::fromUtf8("Połącz"));
    connect(connectButton, &QPushButton::clicked, this, [this] { miConnectClick(); });
    auto* disconnectButton = Make<QPushButton>("Disconnect", page);
    disconnectButton->setText(QString::fromUtf8("Rozłącz"));
    connect(disconnectButton, &QPushButton::clicked, this, [this] { DisconnectClick(); });
    auto* connected = Make<QCheckBox>("CheckBox_1", page);
    connected->setText(QString::fromUtf8("Połączony"));
    connected->setEnabled(false);
    buttons->addWidget(reset);
    buttons->addWidget(connectButton);
    buttons->addWidget(disconnectButton);
    buttons->addWidget(connected);
    buttons->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    return page;
}

QWidget* TForm1::BuildMonitorTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* content = Make<QWidget>("pnlMonitor", page);
    auto* contentLayout = new QVBoxLayout(content);
    auto* clock = new QGroupBox(QString::fromUtf8("Data i czas"), content);
    auto* grid = new QGridLayout(clock);
    grid->addWidget(new QLabel("KVO", clock), 0, 0);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>("Edit9", clock)), 0, 1);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>("Edit10", clock)), 0, 2);
    grid->addWidget(new QLabel("PC", clock), 1, 0);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>("edPcDate", clock)), 1, 1);
    grid->addWidget(ReadOnlyEdit(Make<QLineEdit>("edPcTime", clock)), 1, 2);
    auto* sendTime = Make<QPushButton>("btnSendTime", clock);
    sendTime->setText("Ustaw czas");
    grid->addWidget(sendTime, 2, 1);
    contentLayout->addWidget(clock);

    auto* signal = Make<QGroupBox>("grpOdstOdbl", content);
    signal->setTitle(QString::fromUtf8("Załączenie sygnału w sytuacjach awarii systemu"));
    auto* signalLayout = new QHBoxLayout(signal);
    auto* signalLabel = Make<QLabel>("lbOdstOdbl2", signal);
    signalLabel->setText("odst/odbl z systemu");
    auto* signalButton = Make<QPushButton>("btnOdstOdbl", signal);
    signalButton->setText(QString::fromUtf8("Załącz"));
    signalLayout->addWidget(signalLabel);
    signalLayout->addWidget(signalButton);
    signalLayout->addStretch(1);
    contentLayout->addWidget(signal);
    contentLayout->addStretch(1);
    layout->addWidget(content);
    return page;
}

QWidget* TForm1::BuildBiezaceTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* scroll = new QScrollArea(page);
    auto* panel = Make<QWidget>("pnlBiezace", nullptr);
    panel->setMinimumSize(8 * 102 + 8, 2 * 209 + 10);
    scroll->setWidget(panel);
    layout->addWidget(scroll);
    return page;
}

QWidget* TForm1::BuildSterowanieTab()
{
    auto* tab = new QWidget;
    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(tab);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    tabLayout->addWidget(scroll);
    auto* page = new QWidget;
    page->setMinimumHeight(520);
    scroll->setWidget(page);
    auto* layout = new QGridLayout(page);
    auto button = [this](QWidget* parent, const std::string& name, const char* caption) {
        auto* b = Make<QPushButton>(name.c_str(), parent);
        b->setText(QString::fromUtf8(caption));
        return b;
    };
    auto* automat = Make<QGroupBox>("pnlAutomat", page);
    automat->setTitle("AUTOMAT");
    auto* automatLayout = new QVBoxLayout(automat);
    for (auto [name, caption] : {std::pair{"btnOdstaw1", "odstaw z SSiN"},
                                 {"btnDostaw1", "dostaw z SSiN"}, {"btnZablokuj", "zablokuj"},
                                 {"btnOdblokuj1", "odblokuj"}, {"btnKasowanie", "kasowanie Up"}})
        automatLayout->addWidget(button(automat, name, caption));
    automatLayout->addStretch(1);

    auto* ppz = Make<QGroupBox>("pnlPPZ", page);
    ppz->setTitle("START PPZ");
    auto* ppzLayout = new QVBoxLayout(ppz);
    for (int i = 1; i <= 10; ++i)
        ppzLayout->addWidget(button(ppz, "btnPPZ" + std::to_string(i), ""));
    ppzLayout->addStretch(1);

    auto* breakers = Make<QGroupBox>("pnlWylaczniki", page);
    auto* breakerLayout = new QGridLayout(breakers);
    auto* breakerHdr = Make<QLabel>("lbWylacznikiHdr", breakers);
    breakerHdr->setText(QString::fromUtf8("WYŁĄCZNIKI "));
    breakerLayout->addWidget(breakerHdr, 0, 0, 1, 2);
    auto* breakerNote = new QLabel(QString::fromUtf8(
        "Dostępne gdy operator jest ZALOGOWANY a automat ODSTAWIONY lub ZABLOKOWANY trwale"), breakers);
    breakerNote->setWordWrap(true);
    breakerLayout->addWidget(breakerNote, 1, 0, 1, 2);
    for (int i = 1; i <= 10; ++i) {
        breakerLayout->addWidget(button(breakers, "btnWimpZal" + std::to_string(i), ""), i + 1, 0);
        breakerLayout->addWidget(button(breakers, "btnWimpWyl" + std::to_string(i), ""), i + 1, 1);
    }
    auto impulseGroup = [this](QWidget* parent, const char* name) {
        auto* group = Make<TRadioGroup>(name, parent);
        auto* groupLayout = new QVBoxLayout(group);
        auto* once = new QRadioButton(QString::fromUtf8("impuls jednokrotny"), group);
        auto* repeat = new QRadioButton(QString::fromUtf8("powtarzanie impulsów"), group);
        once->setChecked(true);
        groupLayout->addWidget(once);
        groupLayout->addWidget(repeat);
        return group;
    };
    breakerLayout->addWidget(impulseGroup(breakers, "rgRodzajImpulsu"), 12, 0, 1, 2);
    breakerLayout->setRowStretch(13, 1);

    auto* generators = Make<QGroupBox>("pnlAgregaty", page);
    auto* generatorLayout = new QVBoxLayout(generators);
    auto* generatorHdr = Make<QLabel>("lbAgregatyHdr", generators);
    generatorHdr->setText(QString::fromUtf8("AGREGATY PRĄDOTWÓRCZE"));
    generatorLayout->addWidget(generatorHdr);
    generatorLayout->addWidget(
        new QLabel(QString::fromUtf8("Dostępne gdy zalogowany jest użytkownik OPERATOR"), generators));
    generatorLayout->addWidget(button(generators, "btnApImpStart", "AP imp start"));
    generatorLayout->addWidget(button(generators, "btnApImpStop", "AP imp stop"));
    generatorLayout->addWidget(impulseGroup(generators, "rgAgregatRodzajImpulsu"));
    generatorLayout->addStretch(1);

    layout->addWidget(automat, 0, 0);
    layout->addWidget(ppz, 0, 1);
    layout->addWidget(breakers, 0, 2);
    layout->addWidget(generators, 0, 3);
    layout->setColumnStretch(2, 1);
    return tab;
}

QWidget* TForm1::BuildHaslaTab()
{
    auto* page = new QWidget;
    auto* layout = new QHBoxLayout(page);

    auto* login = Make<QGroupBox>("pnlLogowanie", page);
    login->setTitle("Logowanie");
    auto* loginLayout = new QGridLayout(login);
    auto* typeHdr = Make<QLabel>("lbLoginTypeHdr", login);
    typeHdr->setText(QString::fromUtf8("Zalogu się jako"));
    auto* userType = Make<QComboBox>("cbLoginUserType", login);
    userType->setEditable(true);
    userType->addItems({"Administrator", "Operator"});
    userType->setCurrentIndex(1);
    auto* passLabel = Make<QLabel>("lbPasswd", login);
    passLabel->setText(QString::fromUtf8("Hasło"));
    auto* pass = Make<THBEdit>("edPass", login);
    pass->SetTextA("9247");
    pass->setEchoMode(QLineEdit::Normal);
    auto* showPass = Make<THBCheckBox>("chbPasswdVisible", login);
    showPass->SetCaption(QString::fromUtf8("Pokaż znaki"));
    showPass->SetChecked(true);
    showPass->setMinimumSize(120, 17);
    auto* logIn = Make<QPushButton>("btnLogIn", login);
    logIn->setText(QString::fromUtf8("Zaloguj się"));
    auto* logOut = Make<QPushButton>("btnLogOut", login);
    logOut->setText(QString::fromUtf8("Wyloguj się"));
    loginLayout->addWidget(typeHdr, 0, 0);
    loginLayout->addWidget(userType, 0, 1);
    loginLayout->addWidget(passLabel, 1, 0);
    loginLayout->addWidget(pass, 1, 1);
    loginLayout->addWidget(showPass, 2, 1);
    loginLayout->addWidget(logIn, 3, 0);
    loginLayout->addWidget(logOut, 3, 1);
    loginLayout->setRowStretch(4, 1);

    auto* change = Make<QGroupBox>("pnlChangePasswd", page);
    change->setTitle(QString::fromUtf8("Zmiana hasła"));
    auto* changeLayout = new QGridLayout(change);
    auto* user = Make<QComboBox>("cbChangepwd_usr", change);
    user->addItems({"Administratora", "Operatora"});
    user->setCurrentIndex(-1);
    auto* pwd = Make<THBEdit>("edChangepwd_pwd", change);
    auto* pwd2 = Make<THBEdit>("edChangepwd_pwd2", change);
    pwd->SetTextA("9247");
    pwd2->SetTextA("9247");
    auto* showPwd = Make<THBCheckBox>("chbChangepwd_showpasswd", change);
    showPwd->SetCaption(QString::fromUtf8("Pokaż znaki"));
    showPwd->SetChecked(true);
    showPwd->setMinimumSize(120, 17);
    auto* apply = Make<QPushButton>("btnChangePwd", change);
    apply->setText("Zastosuj");
    changeLayout->addWidget(new QLabel(QString::fromUtf8("Zmień hasło"), change), 0, 0);
    changeLayout->addWidget(user, 0, 1);
    changeLayout->addWidget(new QLabel(QString::fromUtf8("Nowe hasło"), change), 1, 0);
    changeLayout->addWidget(pwd, 1, 1);
    changeLayout->addWidget(new QLabel(QString::fromUtf8("Powtórz hasło"), change), 2, 0);
    changeLayout->addWidget(pwd2, 2, 1);
    changeLayout->addWidget(showPwd, 3, 1);
    changeLayout->addWidget(apply, 4, 1);
    changeLayout->setRowStretch(5, 1);

    layout->addWidget(login);
    layout->addWidget(change);
    return page;
}

QWidget* TForm1::BuildAboutTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* memo = Make<QPlainTextEdit>("Memo1", page);
    memo->setReadOnly(true);
    memo->setPlainText(QString::fromUtf8(
        "KVO\nProgram serwisowy i konfiguracyjny automatu KVO\n\n\nKvo.exe ver."));
    layout->addWidget(memo);
    auto* print = Make<QTextEdit>("RichEdit1", page);
    print->setVisible(false);
    return page;
}

QWidget* TForm1::BuildTestTab()
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    for (auto [name, caption] : {std::pair{"btnTEST1", "POBUDZENIE WYJŚĆ"},
                                 {"btnTEST2", "SPRAWDZENIE TORÓW WE->WY"},
                                 {"btnTestStop", "KONIEC TESTU"}}) {
        auto* b = Make<QToolButton>(name, page);
        b->setText(QString::fromUtf8(caption));
        b->setCheckable(true);
        b->setMinimumWidth(220);
        layout->addWidget(b);
    }
    auto* ledRow = new QHBoxLayout;
    for (auto [led, name, caption] : {std::tuple{"rec_Led", "lbRecLed", "Rec"},
                                      {"send_Led", "lbSndLed", "Snd"}}) {
        auto* l = Make<QLabel>(name, page);
        l->setText(caption);
        l->setVisible(false);
        Make<TUxLED>(led, page)->setVisible(false);
        ledRow->addWidget(l);
    }
    layout->addLayout(ledRow);
    layout->addStretch(1);
    return page;
}
