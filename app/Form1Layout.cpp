// Making and naming the main window's controls: the menus, the status bar and the one list of
// tabs, each tab built in its own file.
#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabWidget>

#include "model/ControlNames.h"
#include "app/Form1.h"
#include "app/StatusLamp.h"

// Gives the object its Qt object name and stores it in controls_ under that same name. Control()
// and Widget() find controls only through controls_, so every control that is looked up by name
// must pass through here first.
void TForm1::Register(QObject* object, const QString& name)
{
    object->setObjectName(name);
    controls_.insert(name, object);
}

// qobject_cast yields null when the control is not a QWidget. A QAction registered by BuildMenus
// is one such case, so callers that may name an action should use Control() instead.
QWidget* TForm1::Widget(std::string_view name) const
{
    return qobject_cast<QWidget*>(Control(name));
}

// Hooks each named control to its handler. Actions are wired to triggered and buttons to clicked.
// A control of any other kind is passed over without a connection and without an error.
void TForm1::ConnectClicks(std::initializer_list<std::pair<const char*, void (TForm1::*)()>> items)
{
    for (const auto& item : items) {
        QObject* control = Control(item.first);
        // The member pointer is copied into the lambda, so the handler stays valid after the
        // initializer_list is gone.
        auto run = [this, handler = item.second] { (this->*handler)(); };
        // The QAction test comes first; a control that is neither an action nor a button falls
        // through both branches.
        if (auto* action = qobject_cast<QAction*>(control))
            connect(action, &QAction::triggered, this, run);
        else if (auto* button = qobject_cast<QAbstractButton*>(control))
            connect(button, &QAbstractButton::clicked, this, run);
    }
}

// Each menu and item is registered by name before the Connect* calls at the end. Those calls find
// their items through Control(), so they must run after every Register here.
void TForm1::BuildMenus()
{
    // Captions are read as UTF-8 because they hold Polish letters. Control names are plain Latin-1
    // identifiers.
    auto action = [this](QMenu* menu, const char* name, const char* text) {
        QAction* a = menu->addAction(QString::fromUtf8(text));
        Register(a, QString::fromLatin1(name));
        return a;
    };
    auto menu = [this](const char* name, const char* text) {
        QMenu* m = menuBar()->addMenu(QString::fromUtf8(text));
        // The menu's own action is registered rather than the QMenu, so the menu title itself can
        // be found, enabled or disabled by name like any item.
        Register(m->menuAction(), QString::fromLatin1(name));
        return m;
    };

    QMenu* nastawy = menu(ctl::miNastawy, "Nastawy");
    action(nastawy, ctl::miNastawyOpen, "Otwórz plik");
    action(nastawy, ctl::miNastawySave, "Zapisz plik");
    action(nastawy, ctl::miNastawySaveAs, "Zapisz plik jako...");
    nastawy->addSeparator();
    action(nastawy, ctl::miNastawyPrint, "Drukuj");

    QMenu* komunikacja = menu(ctl::miKomunikacja, "Komunikacja");
    action(komunikacja, ctl::miConnect, "Polącz");
    action(komunikacja, ctl::Rozlcz1, "Rozłącz");
    komunikacja->addSeparator();
    action(komunikacja, ctl::N1, "Odczyt nastaw z KVO");
    action(komunikacja, ctl::miWriteCfgToPLC, "Zapis nastaw do KVO");

    QMenu* zdarzenia = menu(ctl::miZdarzenia, "Zdarzenia");
    // These three register items start disabled. Only "Otwórz plik" in this menu is usable at
    // start-up.
    action(zdarzenia, ctl::miOdczytRejestruZKvo, "Odczyt rejestru z KVO")->setEnabled(false);
    action(zdarzenia, ctl::miOpenRzFile, "Otwórz plik");
    action(zdarzenia, ctl::miRzSaveAs, "Zapisz jako...")->setEnabled(false);
    zdarzenia->addSeparator();
    action(zdarzenia, ctl::Drukuj1, "Drukuj")->setEnabled(false);

    QMenu* komentarz = menu(ctl::miComment, "Komentarz");
    action(komentarz, ctl::miCommentEdit, "Edytuj");
    action(komentarz, ctl::miCommentPost, "Zapisz zmiany");
    action(komentarz, ctl::miCommentCancelEdit, "Wycofaj zmiany");

    // This action sits directly on the menu bar with no submenu. It starts checked, and each
    // trigger calls miViewDebugClick.
    QAction* viewDebug = menuBar()->addAction(QString::fromUtf8("Okno komunikatów"));
    Register(viewDebug, ctl::miViewDebug);
    viewDebug->setCheckable(true);
    viewDebug->setChecked(true);
    connect(viewDebug, &QAction::triggered, this, [this] { miViewDebugClick(); });

    // These connect the items by name, so they depend on all the registrations above.
    ConnectSettingsFileMenu();
    ConnectLinkMenu();
    ConnectWriteMenu();  // writing the settings
    ConnectEventsMenu();  // event register
}

// Builds four slots with widths 90, 120, 100 and 50. Slot 2 holds the lamp instead of a label, so
// panels_[2] is never set here. Only slot 1 gets stretch factor 1, so it takes up any extra bar
// width.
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
    // The leading space pads the text away from the slot's left edge.
    panels_[0]->setText(QString::fromUtf8(" Brak połączenia"));
}

// pageControl_ is made before any tab builder runs. Builders call OnTabShown, which connects to
// pageControl_'s currentChanged, and that needs the tab widget to exist.
void TForm1::BuildTabs()
{
    pageControl_ = Make<QTabWidget>(ctl::PageControl1, nullptr);
    struct Tab {
        const char* name;
        const char* caption;
        QWidget* (TForm1::*build)();
    };
    const Tab tabs[] = {
        {ctl::tsKVO, "KVO", &TForm1::BuildKvoTab},
        {ctl::tsCzasy, "Czasy działania", &TForm1::BuildCzasyTab},
        {ctl::tsPrgDzialania, "Programowanie dzałania", &TForm1::BuildPrgDzialaniaTab},
        {ctl::TsPorty, "Porty KVO", &TForm1::BuildPortyTab},
        {ctl::tsZdarzenia, "Zdarzenia", &TForm1::BuildZdarzeniaTab},
        {ctl::TabSheet5, "Ustawienia transmisji PC", &TForm1::BuildPcPortTab},
        {ctl::tsMonitor, "Ustawienia KVO", &TForm1::BuildMonitorTab},
        {ctl::tsBiezace, "Bieżące", &TForm1::BuildBiezaceTab},
        {ctl::tsSterowanie, "Sterowanie", &TForm1::BuildSterowanieTab},
        {ctl::tsHasla, "Hasła", &TForm1::BuildHaslaTab},
        {ctl::tsABOUT, "O programie", &TForm1::BuildAboutTab},
        {ctl::tsTEST, "TEST", &TForm1::BuildTestTab},
    };
    // The order of tabs[] is the order of the tabs on screen. Each page is registered under its
    // tab name only after its builder has returned it.
    for (const Tab& tab : tabs) {
        QWidget* page = (this->*tab.build)();
        Register(page, QString::fromLatin1(tab.name));
        pageControl_->addTab(page, QString::fromUtf8(tab.caption));
    }
}
