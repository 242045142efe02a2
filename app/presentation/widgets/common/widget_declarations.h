// The Qt widget classes the screens' headers hold by pointer, declared in one
// place: a header names them here and leaves their definitions to the source
// files that build them.
#pragma once

class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTableView;
class QTimer;
class QToolButton;
class QVBoxLayout;
