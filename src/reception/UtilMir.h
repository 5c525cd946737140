#pragma once
// The reception window's toolbar: one bar of eight command buttons with
// icons, an enabled and a visible switch per button, and a single event,
// click, whose argument is the action word of a pressed button or of a mapped
// function key. The control acts on no word itself (apart from switching
// Borrar after Nuevo, Grabar or Cerrar are pressed); its host decides.
//
// Enabled is the host's busy mark: stored and readable, it disables nothing
// in the control (it hides QWidget::setEnabled on purpose; the widget's own
// enabled state is left alone).
#include <QHash>
#include <QIcon>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <QWidget>

class QBoxLayout;
class QToolButton;

class UtilMir : public QWidget {
    Q_OBJECT
public:
    explicit UtilMir(QWidget* parent = nullptr);

    // ---- the eighteen switches (all True after creation) ----
    bool ConTitulo() const { return mConTitulo; }
    void setConTitulo(const QVariant& vNewValue);
    bool Enabled() const { return mEnabled; }
    void setEnabled(const QVariant& vNewValue);
    bool NuevoEnabled() const { return mHabilitado.value(1); }
    void setNuevoEnabled(const QVariant& v) { fijaHabilitado(1, v, "NuevoEnabled"); }
    bool BorrarEnabled() const { return mHabilitado.value(2); }
    void setBorrarEnabled(const QVariant& v) { fijaHabilitado(2, v, "BorrarEnabled"); }
    bool ReporteEnabled() const { return mHabilitado.value(3); }
    void setReporteEnabled(const QVariant& v) { fijaHabilitado(3, v, "ReporteEnabled"); }
    bool ConsultaEnabled() const { return mHabilitado.value(6); }
    void setConsultaEnabled(const QVariant& v) { fijaHabilitado(6, v, "ConsultaEnabled"); }
    bool PlanillaEnabled() const { return mHabilitado.value(7); }
    void setPlanillaEnabled(const QVariant& v) { fijaHabilitado(7, v, "PlanillaEnabled"); }
    bool CancelarEnabled() const { return mHabilitado.value(8); }
    void setCancelarEnabled(const QVariant& v) { fijaHabilitado(8, v, "CancelarEnabled"); }
    bool GrabarEnabled() const { return mHabilitado.value(4); }
    void setGrabarEnabled(const QVariant& v) { fijaHabilitado(4, v, "GrabarEnabled"); }
    bool CerrarEnabled() const { return mHabilitado.value(5); }
    void setCerrarEnabled(const QVariant& v) { fijaHabilitado(5, v, "CerrarEnabled"); }
    bool NuevoVisible() const { return mVisible.value(1); }
    void setNuevoVisible(const QVariant& v) { fijaVisible(1, v, "NuevoVisible"); }
    bool BorrarVisible() const { return mVisible.value(2); }
    void setBorrarVisible(const QVariant& v) { fijaVisible(2, v, "BorrarVisible"); }
    bool ReporteVisible() const { return mVisible.value(3); }
    void setReporteVisible(const QVariant& v) { fijaVisible(3, v, "ReporteVisible"); }
    bool consultarVisible() const { return mVisible.value(6); }
    void setconsultarVisible(const QVariant& v) { fijaVisible(6, v, "consultarVisible"); }
    bool PlanillaVisible() const { return mVisible.value(7); }
    void setPlanillaVisible(const QVariant& v) { fijaVisible(7, v, "PlanillaVisible"); }
    bool CancelarVisible() const { return mVisible.value(8); }
    void setCancelarVisible(const QVariant& v) { fijaVisible(8, v, "CancelarVisible"); }
    bool GrabarVisible() const { return mVisible.value(4); }
    void setGrabarVisible(const QVariant& v) { fijaVisible(4, v, "GrabarVisible"); }
    bool CerrarVisible() const { return mVisible.value(5); }
    void setCerrarVisible(const QVariant& v) { fijaVisible(5, v, "CerrarVisible"); }

    // 0 to 2; anything else is stored as 0. Read by nothing in the control.
    int Theme() const { return mTheme; }
    void setTheme(int New_Theme);

    // Rebuilds the bar; every switch back to True.
    void ActualizarBotones();
    // Turns Esc, F2-F6 and F10 into the word of an enabled button and raises click.
    void KeyAnalisis(int& KeyCode);
    // The word KeyAnalisis would raise for the key ("" for none).
    QString PalabraDeTecla(int KeyCode) const;

    // The host's property store: the eighteen switches under their store names.
    void GuardaPropiedades(QVariantMap& Propiedades) const;
    void LeePropiedades(const QVariantMap& Propiedades);

    // ---- the bar, for the host's tests and layout ----
    // The icon strip chosen from the settings file ("ABM2021B.bmp"...).
    QString ArchivoIconos() const { return mArchivoIconos; }
    QToolButton* Boton(int Id) const { return mBotones.value(Id); }
    // The button pressed (the bar's execute event).
    void CommandBars_Execute(int Id);
    // The update pass over one button.
    void CommandBars_Update(int Id);

signals:
    void click(QString& BTag);
    // The container is told a property changed, under the property's name.
    void PropertyChanged(const QString& Nombre);

protected:
    void resizeEvent(QResizeEvent* evento) override;
    void showEvent(QShowEvent* evento) override;

private:
    void Crea();
    void fijaHabilitado(int id, const QVariant& v, const char* nombre);
    void fijaVisible(int id, const QVariant& v, const char* nombre);
    void actualizaTodos();
    void acomoda();
    QList<QIcon> iconos(const QString& archivo) const;

    bool mConTitulo = true;
    bool mEnabled = true;
    int mTheme = 0;
    QHash<int, bool> mHabilitado;
    QHash<int, bool> mVisible;
    QHash<int, QToolButton*> mBotones;
    QString mArchivoIconos;
    QBoxLayout* mBarra = nullptr;
};
