-- The received quantity of each purchase-order line follows the receiving
-- reports stored against its order: every stock row of an "IR" whose origin is
-- an "OC" counts for the order lines of the same article and unit, filled in
-- line order (the last line takes any excess). Annulled rows do not count.
-- Kept in the database so that every writer of stock rows is covered.
--
-- Invariant: RECEPCIONADO_OC_TOTAL holds, per order, article and unit, the sum
-- of Cantidad over the counting stock rows (rtrim(TC) = 'IR', rtrim(Tc_Origen)
-- = 'OC', not annulled), rounded to the money type's 4 decimals. The triggers
-- keep it by adding and subtracting the changed row only, and refill the few
-- order lines of the touched group from it, so a report of n rows costs n, not
-- a scan of the group's earlier rows per row. It is filled once from the stock
-- rows already present when these rules go in (the demo data).

CREATE INDEX IF NOT EXISTS IX_C_MV_CPTEINSUMOS_ARTICULO ON C_MV_CPTEINSUMOS (IDCOMPROBANTE, IDARTICULO, IDUNIDAD);

CREATE INDEX IF NOT EXISTS IX_V_MV_STOCK_ORIGEN_ARTICULO ON V_MV_STOCK (IdComprobante_Origen, IdArticulo, IdUnidad);

CREATE TABLE IF NOT EXISTS RECEPCIONADO_OC_TOTAL (
    IdComprobante_Origen CHAR(13) COLLATE MODERN_SPANISH_CI_AS NOT NULL,
    IdArticulo CHAR(25) COLLATE MODERN_SPANISH_CI_AS NOT NULL,
    IdUnidad CHAR(4) COLLATE MODERN_SPANISH_CI_AS NOT NULL,
    Total MONEY NOT NULL DEFAULT 0,
    PRIMARY KEY (IdComprobante_Origen, IdArticulo, IdUnidad)
);

INSERT OR IGNORE INTO RECEPCIONADO_OC_TOTAL (IdComprobante_Origen, IdArticulo, IdUnidad, Total)
SELECT s.IdComprobante_Origen, s.IdArticulo, s.IdUnidad,
       ROUND(IFNULL(SUM(CASE WHEN IFNULL(s.Anulado, 0) = 0 THEN s.Cantidad END), 0), 4)
  FROM V_MV_STOCK s
 WHERE rtrim(s.TC) = 'IR' AND rtrim(s.Tc_Origen) = 'OC'
   AND s.IdComprobante_Origen IS NOT NULL AND s.IdArticulo IS NOT NULL AND s.IdUnidad IS NOT NULL
 GROUP BY s.IdComprobante_Origen, s.IdArticulo, s.IdUnidad;

-- One place refills the order lines of a group: whenever its running total
-- changes, its lines are filled again in line order from it.
CREATE TRIGGER IF NOT EXISTS TR_RECEPCIONADO_OC_TOTAL_REPARTE AFTER UPDATE OF Total ON RECEPCIONADO_OC_TOTAL
BEGIN
    UPDATE C_MV_CPTEINSUMOS
       SET RECEPCIONADO = (
           WITH p(previo) AS (
               SELECT IFNULL(SUM(IFNULL(o.CANTIDAD, 0)), 0) FROM C_MV_CPTEINSUMOS o
                WHERE o.TC = C_MV_CPTEINSUMOS.TC AND o.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                  AND o.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND o.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                  AND o.ID < C_MV_CPTEINSUMOS.ID)
           SELECT CASE
               WHEN EXISTS (SELECT 1 FROM C_MV_CPTEINSUMOS n
                             WHERE n.TC = C_MV_CPTEINSUMOS.TC AND n.IDCOMPROBANTE = C_MV_CPTEINSUMOS.IDCOMPROBANTE
                               AND n.IDARTICULO = C_MV_CPTEINSUMOS.IDARTICULO AND n.IDUNIDAD = C_MV_CPTEINSUMOS.IDUNIDAD
                               AND n.ID > C_MV_CPTEINSUMOS.ID)
                   THEN MIN(MAX(NEW.Total - p.previo, 0), IFNULL(C_MV_CPTEINSUMOS.CANTIDAD, 0))
               ELSE MAX(NEW.Total - p.previo, 0)
           END FROM p)
     WHERE TC = 'OC' AND IDCOMPROBANTE = NEW.IdComprobante_Origen
       AND IDARTICULO = NEW.IdArticulo AND IDUNIDAD = NEW.IdUnidad;
END;

CREATE TRIGGER IF NOT EXISTS TR_V_MV_STOCK_RECEPCIONADO_ALTA AFTER INSERT ON V_MV_STOCK
WHEN rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC'
BEGIN
    INSERT OR IGNORE INTO RECEPCIONADO_OC_TOTAL (IdComprobante_Origen, IdArticulo, IdUnidad, Total)
    SELECT NEW.IdComprobante_Origen, NEW.IdArticulo, NEW.IdUnidad, 0
     WHERE rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC';
    UPDATE RECEPCIONADO_OC_TOTAL
       SET Total = ROUND(Total + IFNULL(NEW.Cantidad, 0), 4)
     WHERE rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC' AND IFNULL(NEW.Anulado, 0) = 0
       AND IdComprobante_Origen = NEW.IdComprobante_Origen AND IdArticulo = NEW.IdArticulo AND IdUnidad = NEW.IdUnidad;
END;

CREATE TRIGGER IF NOT EXISTS TR_V_MV_STOCK_RECEPCIONADO_BAJA AFTER DELETE ON V_MV_STOCK
WHEN rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC'
BEGIN
    INSERT OR IGNORE INTO RECEPCIONADO_OC_TOTAL (IdComprobante_Origen, IdArticulo, IdUnidad, Total)
    SELECT OLD.IdComprobante_Origen, OLD.IdArticulo, OLD.IdUnidad, 0
     WHERE rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC';
    UPDATE RECEPCIONADO_OC_TOTAL
       SET Total = ROUND(Total - IFNULL(OLD.Cantidad, 0), 4)
     WHERE rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC' AND IFNULL(OLD.Anulado, 0) = 0
       AND IdComprobante_Origen = OLD.IdComprobante_Origen AND IdArticulo = OLD.IdArticulo AND IdUnidad = OLD.IdUnidad;
END;

CREATE TRIGGER IF NOT EXISTS TR_V_MV_STOCK_RECEPCIONADO_CAMBIO
AFTER UPDATE OF TC, Tc_Origen, IdComprobante_Origen, IdArticulo, IdUnidad, Cantidad, Anulado ON V_MV_STOCK
WHEN (rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC') OR (rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC')
BEGIN
    INSERT OR IGNORE INTO RECEPCIONADO_OC_TOTAL (IdComprobante_Origen, IdArticulo, IdUnidad, Total)
    SELECT OLD.IdComprobante_Origen, OLD.IdArticulo, OLD.IdUnidad, 0
     WHERE rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC';
    UPDATE RECEPCIONADO_OC_TOTAL
       SET Total = ROUND(Total - IFNULL(OLD.Cantidad, 0), 4)
     WHERE rtrim(OLD.TC) = 'IR' AND rtrim(OLD.Tc_Origen) = 'OC' AND IFNULL(OLD.Anulado, 0) = 0
       AND IdComprobante_Origen = OLD.IdComprobante_Origen AND IdArticulo = OLD.IdArticulo AND IdUnidad = OLD.IdUnidad;
    INSERT OR IGNORE INTO RECEPCIONADO_OC_TOTAL (IdComprobante_Origen, IdArticulo, IdUnidad, Total)
    SELECT NEW.IdComprobante_Origen, NEW.IdArticulo, NEW.IdUnidad, 0
     WHERE rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC';
    UPDATE RECEPCIONADO_OC_TOTAL
       SET Total = ROUND(Total + IFNULL(NEW.Cantidad, 0), 4)
     WHERE rtrim(NEW.TC) = 'IR' AND rtrim(NEW.Tc_Origen) = 'OC' AND IFNULL(NEW.Anulado, 0) = 0
       AND IdComprobante_Origen = NEW.IdComprobante_Origen AND IdArticulo = NEW.IdArticulo AND IdUnidad = NEW.IdUnidad;
END;
