// The interface's icons: glyphs of the shipped Material Icons font, drawn in
// a given colour and size, never looked up from the system. Icons that point
// along the reading direction (the forward chevron) are mirrored by the
// caller's choice of glyph.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace tamvoria {

// Code points of the glyphs the screens use.
enum class AppIcon : char16_t {
    accountBalance = 0xe84f,
    error = 0xe000,
    people = 0xe7fb,
    lock = 0xe897,
    adminPanelSettings = 0xef3d,
    pointOfSale = 0xf17e,
    calculate = 0xea5f,
    visibility = 0xe8f4,
    moreVert = 0xe5d4,
    chevronRight = 0xe5cc,
    chevronLeft = 0xe5cb,
    store = 0xe8d1,
    storefront = 0xea12,
    localPharmacy = 0xe550,
    shoppingCart = 0xe8cc,
    restaurant = 0xe56c,
    checkroom = 0xf19e,
    build = 0xe869,
    cloudDone = 0xe2bf,
    cloudOff = 0xe2c1,
    search = 0xe8b6,
    peopleOutline = 0xe7fc,
    inventory = 0xe1a1,
    description = 0xe873,
    accountTree = 0xe97a,
    receiptLong = 0xef6e,
    qrCodeScanner = 0xf206,
    download = 0xf090,
    devices = 0xe1b1,
    refresh = 0xe5d5,
    phoneAndroid = 0xe324,
    person = 0xe7fd,
    wavingHand = 0xe766,
    wallet = 0xe850,
    email = 0xe0be,
    // The settings screen.
    palette = 0xe40a,
    storage = 0xe1db,
    historyEdu = 0xea3e,
    history = 0xe889,
    calendarMonth = 0xebcc,
    calendarToday = 0xe935,
    group = 0xe7ef,
    cloud = 0xe2bd,
    infoOutline = 0xe88f,
    business = 0xe0af,
    language = 0xe894,
    colorLens = 0xe3b7,
    formatSize = 0xe245,
    spaceDashboard = 0xe66b,
    flashOn = 0xe3e7,
    insights = 0xf092,
    notificationImportant = 0xe004,
    edit = 0xe3c9,
    openInNew = 0xe89e,
    article = 0xef42,
    supportAgent = 0xf0e2,
    deleteForever = 0xe92b,
    personAdd = 0xe7fe,
    lockReset = 0xeade,
    personOff = 0xe510,
    analytics = 0xef3e,
    lockOpen = 0xe898,
    cancel = 0xe5c9,
    starOutline = 0xf06f,
    menuBook = 0xea19,
    phone = 0xe0cd,
    expandLess = 0xe5ce,
    arrowBack = 0xe5c4,
    arrowForward = 0xe5c8,
    // The books: journal entries, accounts, statements, expenses and rates.
    undo = 0xe166,
    help = 0xe887,
    lockOutline = 0xe899,
    dateRange = 0xe916,
    homeWork = 0xea09,
    bolt = 0xea0b,
    localShipping = 0xe558,
    wifi = 0xe63e,
    localCafe = 0xe541,
    groups = 0xf233,
    moreHoriz = 0xe5d3,
    label = 0xe892,
    folder = 0xe2c7,
    errorOutline = 0xe001,
    compareArrows = 0xe915,
    // The shell's navigation and workspace.
    dashboard = 0xe871,
    inventory2 = 0xe1a1,
    barChart = 0xe26b,
    badge = 0xea67,
    eventBusy = 0xe615,
    healthAndSafety = 0xe1d5,
    menu = 0xe5d2,
    menuOpen = 0xe9bd,
    add = 0xe145,
    close = 0xe5cd,
    verticalSplit = 0xe949,
    viewAgenda = 0xe8e9,
    swapHoriz = 0xe8d4,
    logout = 0xe9ba,
    expandMore = 0xe5cf,
    // The dashboard's cards, alerts, quick actions and charts.
    trendingUp = 0xe8e5,
    trendingDown = 0xe8e3,
    settings = 0xe8b8,
    receipt = 0xe8b0,
    addCircleOutline = 0xe148,
    payments = 0xef63,
    today = 0xe8df,
    verifiedUser = 0xe8e8,
    currencyExchange = 0xeb70,
    editNote = 0xe745,
    arrowDownward = 0xe5db,
    arrowUpward = 0xe5d8,
    emojiEvents = 0xea23,
    warning = 0xe002,
    warningAmber = 0xf083,
    schedule = 0xe8b5,
    info = 0xe88e,
    stackedLineChart = 0xf22b,
    pieChartOutline = 0xf044,
    sync = 0xe627,
    note = 0xe06f,
    inventoryBox = 0xe179,
    dragHandle = 0xe25d,
    // The counter's checkout and its success.
    creditCard = 0xe870,
    checkCircle = 0xe86c,
    print = 0xe8ad,
    // The product screens.
    save = 0xe161,
    tableChart = 0xe265,
    upload = 0xf09b,
    usb = 0xe1e0,
    deleteOutline = 0xe92e,
    qrCode = 0xef6b,
    arrowDropDown = 0xe5c5,
    handyman = 0xf10b,
    filterList = 0xe152,
    warehouse = 0xebb8,
    factCheck = 0xf0c5,
    doneAll = 0xe877,
    checkBox = 0xe834,
    place = 0xe55f,
    straighten = 0xe41c,
    addCircle = 0xe147,
    removeCircle = 0xe15c,
    check = 0xe5ca,
};

class AppIcons {
  public:
    // Registers the icon font once per process (needs a GUI application).
    static bool ensureLoaded();
    // The glyph at `size` logical pixels, sharp on screens of `devicePixelRatio`.
    static QPixmap pixmap(AppIcon icon, int size, const QColor& color, qreal devicePixelRatio = 2.0);
    static QIcon icon(AppIcon icon, int size, const QColor& color);
    // The chevron that points forward in the given reading direction.
    static AppIcon forwardChevron(Qt::LayoutDirection direction);
    // The arrow of a page's way back: it points right in Arabic.
    static AppIcon backArrow(Qt::LayoutDirection direction);
};

} // namespace tamvoria
