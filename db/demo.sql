-- Demo data of the embedded database: a small hardware wholesaler with open
-- purchase orders, so the reception runs end to end on a fresh machine.
-- Codes are stored fitted with blanks after the code (4 for kinds, branches,
-- depots, units, reasons and business units; 25 for articles).
-- Dates are ISO text; the open orders expire in 2030.

-- Company data and the settings the program reads

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, POLITICANEGOCIO) VALUES
    ('NOMBRE', 'Ferretería Industrial del Sur S.A.', 'DATOS', 0),
    ('CALLE', 'Av. Mitre', 'DATOS', 0),
    ('NUMERO', '1450', 'DATOS', 0),
    ('PISO', 'PB', 'DATOS', 0),
    ('LOCALIDAD', 'Avellaneda, Buenos Aires', 'DATOS', 0),
    ('TELEFONO', '(011) 4201-5500', 'DATOS', 0),
    ('CONDIVA', '1', 'DATOS', 0),
    ('CONDIVAEMPRESA', '1', 'DATOS', 0),
    ('PIVA', '21', 'DATOS', 0),
    ('PERIODO', '2026', 'DATOS', 0),
    ('CANTIDADDECIMALES', '2', 'DATOS', 0),
    ('TOP_DEFAULT', '1000', 'DATOS', 0),
    ('MOTIVOSTOCKVELMORA', 'IOC', 'STOCK', 0),
    ('MOTIVOSTOCKDEFAULT', 'AJU', 'STOCK', 0),
    ('MOTIVOSTOCKTRANSFERENCIAS', 'TRF', 'STOCK', 0),
    ('DEPOSITODEFAULT', '1', 'STOCK', 0),
    ('UNIDADDEMEDIDA_KG', 'KG', 'STOCK', 0),
    ('UNIDADDEMEDIDA_M3', 'M3', 'STOCK', 0),
    ('UNIDADDEMEDIDA_BL', 'BL', 'STOCK', 0),
    ('USA_STK_STOCK_UDKG', 'NO', 'STOCK', 0),
    ('CONFIRMAUDEQUIV', 'NO', 'STOCK', 0),
    ('ASIGNACIONAUTOMATICADELOTEING', 'NO', 'STOCK', 0),
    ('ASIGNACIONAUTOMATICADELOTEINGOP', 'NO', 'STOCK', 0),
    ('TALLESHABILITADOS', 'S,M,L,XL', 'STOCK', 0),
    ('COLORESHABILITADOS', 'NEGRO,AZUL,GRIS', 'STOCK', 0),
    ('LENDESCRIPCION', '100', 'DATOS', 0),
    ('ASIENTOSXSTOCK', 'NO', 'CONTABLE', 0),
    ('SS_CONFIDENCIALIDAD', 'NO', 'DATOS', 0),
    ('SS_BLOQUEOACTIVO', 'NO', 'DATOS', 0),
    ('MADERERA', 'NO', 'DATOS', 0),
    ('MODULOORDENDETRABAJO', 'NO', 'DATOS', 0),
    ('UTILIZARFECHADIA', 'NO', 'DATOS', 0),
    ('VALIDACODIGOBARRA', 'NO', 'DATOS', 0),
    ('USACONSULTALIKE', 'SI', 'DATOS', 0),
    ('MOSTRARSTOCKENCONSULTAS', 'SI', 'DATOS', 0),
    ('TITULOCLIENTES', 'Clientes', 'DATOS', 0),
    ('TITULOPROVEEDORES', 'Proveedores', 'DATOS', 0),
    ('THEME', '1', 'DATOS', 0),
    ('TIMEOUT', '360', 'BaseDeDatos', 0);

-- Business units, depots and positions

INSERT INTO V_TA_UNIDADNEGOCIO (CODIGO, DESCRIPCION, DEPOSITOSASOCIADOS, IDDEPOSITODIF, MOTIVOPARADIFERENCIAS, MODIFICADIFERENCIAS) VALUES
    ('   1', 'Unidad general', NULL, NULL, NULL, NULL),
    ('CEN ', 'Casa Central', '1', '2   ', 'AJU ', ''),
    ('NOR ', 'Sucursal Norte', '3', '3   ', 'AJU ', 'NO');

INSERT INTO V_TA_DEPOSITO (IDDEPOSITO, DESCRIPCION, UNIDADNEGOCIO) VALUES
    ('1   ', 'Depósito Central', 'CEN '),
    ('2   ', 'Depósito Mercadería en Tránsito', 'CEN '),
    ('3   ', 'Depósito Norte', 'NOR ');

INSERT INTO MA_POSICIONES (IDDEPOSITO, IDPOSICION, DESCRIPCION, ORDENINGRESO) VALUES
    ('1   ', 'A-01-01', 'Estantería A, módulo 1, nivel 1', 1),
    ('1   ', 'A-01-02', 'Estantería A, módulo 1, nivel 2', 2),
    ('1   ', 'B-02-01', 'Estantería B, módulo 2, nivel 1', 3);

-- Users (the embedded database keeps no passwords) and the menu task of the program

INSERT INTO TA_USUARIOS (NOMBRE, NOMBRECOMPLETO, ADMINISTRADOR, UNEGOCIO, VERPROFORMA, IDDEPOSITO, SUCOT, LETOT) VALUES
    ('DEPOSITO', 'Encargado de depósito', '0', 'CEN ', 0, '1   ', '0000', ''),
    ('SUPERVISOR', 'Supervisor de compras', '1', 'CEN ', 0, '1   ', '0000', ''),
    ('NORTE', 'Depósito sucursal Norte', '0', 'NOR ', 0, '3   ', '0000', '');

INSERT INTO TA_MENU (Clave, Proceso, Nombre) VALUES
    ('STK-RECOC', 'VELMORA', 'Recepción de órdenes de compra');

INSERT INTO TA_TAREAS (USUARIO, TAREA) VALUES
    ('DEPOSITO', 'STK-RECOC'),
    ('SUPERVISOR', 'STK-RECOC'),
    ('NORTE', 'STK-RECOC');

-- Units and unit equivalences

INSERT INTO V_TA_UNIDAD (IDUNIDAD, DESCRIPCION) VALUES
    ('UN  ', 'Unidad'),
    ('KG  ', 'Kilogramo'),
    ('CAJ ', 'Caja'),
    ('MT  ', 'Metro'),
    ('LT  ', 'Litro'),
    ('BL  ', 'Bulto'),
    ('M3  ', 'Metro cúbico');

-- Chart of accounts, stock and purchase reasons

INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, IMPUTABLE) VALUES
    ('1.1.05.001', 'MERC', 'Mercaderías de reventa', 1),
    ('2.1.01.001', 'PROV', 'Proveedores', 1),
    ('5.1.01.001', 'CMV', 'Costo de mercadería vendida', 1),
    ('5.2.03.001', 'DIFINV', 'Diferencias de inventario', 1);

INSERT INTO V_TA_MOTIVOSTOCK (IDMOTIVOSTOCK, DESCRIPCION, CUENTACONTABLE) VALUES
    ('IOC ', 'Ingreso por orden de compra', '2.1.01.001'),
    ('AJU ', 'Ajuste de inventario', '5.2.03.001'),
    ('TRF ', 'Transferencia entre depósitos', NULL);

INSERT INTO V_TA_MOTIVOCPRA (IDMOTIVOCPRA, DESCRIPCION) VALUES
    ('REP ', 'Reposición de stock'),
    ('OBR ', 'Compra para obra'),
    ('IMP ', 'Importación');

INSERT INTO TA_ORIGEN (IdOrigen, Descripcion) VALUES
    ('ARG ', 'Argentina'),
    ('CHN ', 'China'),
    ('BRA ', 'Brasil');

INSERT INTO V_TA_TipoArticulo (IdTipo, Descripcion) VALUES
    ('MER', 'Mercadería'),
    ('SER', 'Servicio');

INSERT INTO V_TA_RUBROS (IdRubro, Descripcion) VALUES
    ('FER', 'Ferretería'),
    ('PIN', 'Pinturería'),
    ('ELE', 'Electricidad'),
    ('SEG', 'Seguridad');

INSERT INTO V_TA_Tareas (IdTarea, Descripcion) VALUES
    ('INST', 'Instalación'),
    ('FLET', 'Flete');

-- Suppliers

INSERT INTO MA_PROVEEDORES (CODIGO, CODIGOOPCIONAL, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, TELEFONO, CUIT, CONDICIONIVA, DADA_DE_BAJA) VALUES
    ('PRV001', '30-71234567-9', 'Bulonera Quilmes S.R.L.', 'Calle 12 N° 340', 'Quilmes', '(011) 4253-1100', '30712345679', 1, 0),
    ('PRV002', '30-70987654-3', 'Pinturas y Herramientas Oeste S.A.', 'Av. Rivadavia 18200', 'Morón', '(011) 4629-0800', '30709876543', 1, 0),
    ('PRV003', '20-25111222-4', 'Iluminación Núñez de Ángel Peña', 'Cuba 3100', 'Ciudad de Buenos Aires', '(011) 4701-2233', '20251112224', 1, 0),
    ('PRV009', NULL, 'Proveedor dado de baja', NULL, NULL, NULL, NULL, 1, 1);

-- Articles. Each one exercises a path of the reception:
--   TORN-001 plain article (barcodes, box barcode for the collector)
--   PINT-020 lots                     TALA-500 serial numbers
--   ADHE-001 expiry date (perishable) GUAN-010 sizes, colours and sex
--   CLAV-200 weighed, ordered in KG, sold by the 25 kg box
--   LAMP-LED ordered in boxes of 10 units (unit equivalence)
--   CAÑO-110 code and text with Ñ and accents   DISC-OLD suspended
--   PROD-KIT produced article with production inputs

INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, DESCRIPABREV, IDUNIDAD, CODIGOBARRA, CODIGOBARRADUN, UD_TTE, CODIGOARTPROVEEDOR, CUENTAPROVEEDOR, COSTO, PROCEDENCIA, CUENTACONTABLEC, CUENTACONTABLE, USALOTE, USASERIE, PERECEDERO, USATALLE, INSUMOSPORPORCENTAJE, PESABLE, PIDEEQUIVALENCIA, TALLEDEFAULT, COLORDEFAULT, SEXODEFAULT, IDTIPO, IDRUBRO, TASAIVA, SUSPENDIDO, PUNTOPEDIDO) VALUES
    ('TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'Tornillo hex 1/4x2', 'UN  ', '7790001000011', '17790001000018', 'CAJ ', 'BQ-TH1420', 'PRV001', 12.5, 'NACIONAL', '1.1.05.001', '1.1.05.001', 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 500),
    ('PINT-020                 ', 'Pintura látex interior blanca 20 L', 'Látex blanco 20L', 'UN  ', '7790002000028', '17790002000025', NULL, 'PO-LAT20', 'PRV002', 38500, 'NACIONAL', '1.1.05.001', '1.1.05.001', 1, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'PIN', 21, 0, 10),
    ('TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'Taladro perc. 500W', 'UN  ', '7790003000035', NULL, NULL, 'PO-TP500', 'PRV002', 45200, 'IMPORTADO', '1.1.05.001', '1.1.05.001', 0, 1, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 2),
    ('ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml', 'Epoxi 24ml', 'UN  ', '7790004000042', NULL, NULL, 'BQ-EPX24', 'PRV001', 2150, 'NACIONAL', '1.1.05.001', '1.1.05.001', 0, 0, 1, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 24),
    ('GUAN-010                 ', 'Guante de trabajo nitrilo', 'Guante nitrilo', 'UN  ', '7790005000059', NULL, NULL, 'BQ-GN10', 'PRV001', 1850, 'NACIONAL', '1.1.05.001', '1.1.05.001', 0, 0, 0, 1, 0, 0, 0, 'M', 'NEGRO', 'U', 'MER', 'SEG', 21, 0, 12),
    ('CLAV-200                 ', 'Clavo punta París 2" a granel', 'Clavo 2" granel', 'KG  ', '2000200000000', NULL, NULL, 'BQ-CL2', 'PRV001', 3100, 'NACIONAL', '1.1.05.001', '1.1.05.001', 0, 0, 0, 0, 0, 1, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 50),
    ('LAMP-LED                 ', 'Lámpara LED 9 W luz fría E27', 'Lámpara LED 9W', 'UN  ', '7790007000073', '17790007000070', 'CAJ ', 'IN-LED9', 'PRV003', 1450, 'IMPORTADO', '1.1.05.001', '1.1.05.001', 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'ELE', 21, 0, 40),
    ('CAÑO-110                 ', 'Caño de PVC 110 mm x 4 m – cañería pluvial', 'Caño PVC 110', 'UN  ', '7790008000080', NULL, NULL, 'PO-CAÑ110', 'PRV002', 9800, 'NACIONAL', '1.1.05.001', '1.1.05.001', 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 20),
    ('DISC-OLD                 ', 'Disco de corte discontinuado', 'Disco discont.', 'UN  ', NULL, NULL, NULL, NULL, 'PRV001', 500, 'NACIONAL', '1.1.05.001', '1.1.05.001', 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 1, 0),
    ('PROD-KIT                 ', 'Kit de fijación armado', 'Kit fijación', 'UN  ', NULL, NULL, NULL, NULL, NULL, 9000, 'PRODUCCION', '1.1.05.001', '1.1.05.001', 0, 0, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 0);

INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES
    ('TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado'),
    ('PINT-020                 ', 'Pintura látex interior blanca 20 L'),
    ('TALA-500                 ', 'Taladro percutor 500 W 13 mm'),
    ('ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml'),
    ('GUAN-010                 ', 'Guante de trabajo nitrilo'),
    ('CLAV-200                 ', 'Clavo punta París 2" a granel'),
    ('LAMP-LED                 ', 'Lámpara LED 9 W luz fría E27'),
    ('CAÑO-110                 ', 'Caño de PVC 110 mm x 4 m – cañería pluvial'),
    ('DISC-OLD                 ', 'Disco de corte discontinuado'),
    ('PROD-KIT                 ', 'Kit de fijación armado');

INSERT INTO S_TA_EQUIV (IdArticulo, IDUNIDAD, IDUNIDAD_EQUIV, Coeficiente) VALUES
    ('LAMP-LED                 ', 'CAJ ', 'UN  ', 10),
    ('CLAV-200                 ', 'CAJ ', 'KG  ', 25),
    ('TORN-001                 ', 'CAJ ', 'UN  ', 100);

INSERT INTO V_MA_INSUMOS (IDARTICULO, IdArticuloInsumo, IdUnidadInsumo, Cantidad) VALUES
    ('PROD-KIT                 ', 'TORN-001', 'UN  ', 8),
    ('PROD-KIT                 ', 'ADHE-001', 'UN  ', 1);

INSERT INTO V_MA_PRECIOS (IDARTICULO, IDARTICULOPROVEEDOR, IDUNIDAD, IDLISTA, TIPOLISTA, PRECIO, CONIVA) VALUES
    ('TORN-001                 ', 'BQ-TH1420', 'UN  ', '1   ', 'C', 12.5, 0),
    ('PINT-020                 ', 'PO-LAT20', 'UN  ', '1   ', 'C', 38500, 0),
    ('TORN-001                 ', NULL, 'UN  ', '1   ', 'V', 25, 1);

INSERT INTO stk_despachos (NroLote, ControladoPor, Descripcion, IdOrigen, Fecha) VALUES
    ('L-IMP-001', 'DESP 26001IC04000123X', 'Despacho de importación taladros', 'CHN ', '2026-10-15 00:00:00');

-- Voucher kinds and numbering books. IR: book 1 belongs to the Norte unit
-- (branch 0002), book 2 serves every other unit (branch 0001). OC serves
-- letters A and X on branch 0001 and X and B on branch 0002, expiring in 2030.

INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA, DEBEHABER, ES, SIGNO, PIDEVENCIMIENTO, LETRAS, MODIFICANUMERACION, EXTERNO, UNEGOCIO, A_SUC_DEFAULT, A_NRO_DESDE, A_NRO_HASTA, A_ULTIMO_NRO, VenceA, B_SUC_DEFAULT, B_NRO_DESDE, B_NRO_HASTA, B_ULTIMO_NRO, VenceB, C_SUC_DEFAULT, C_NRO_DESDE, C_NRO_HASTA, C_ULTIMO_NRO, VenceC, E_SUC_DEFAULT, E_NRO_DESDE, E_NRO_HASTA, E_ULTIMO_NRO, VenceE, R_SUC_DEFAULT, R_NRO_DESDE, R_NRO_HASTA, R_ULTIMO_NRO, VenceR, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO, VenceX, M_SUC_DEFAULT, M_NRO_DESDE, M_NRO_HASTA, M_ULTIMO_NRO, VenceM, FechaHora_Modificacion) VALUES
    ('IR  ', 1, 'Ingreso por recepción de OC', 'STOCK', 'D', 'E', 1, 0, 'X', '1', '0', 'NOR ', 2, 0, 0, 0, NULL, 2, 0, 0, 0, NULL, 2, 0, 0, 0, NULL, 2, 0, 0, 0, NULL, 2, 0, 0, 0, NULL, 2, 1, 99999999, 1, NULL, 2, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('IR  ', 2, 'Ingreso por recepción de OC', 'STOCK', 'D', 'E', 1, 0, 'X', '1', '0', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 2, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('OC  ', 1, 'Orden de compra', 'COMPRAS', 'H', 'E', 1, 0, 'AX', '1', '0', NULL, 1, 1, 99999999, 104, '2030-12-31 00:00:00', 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 105, '2030-12-31 00:00:00', 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('OC  ', 2, 'Orden de compra', 'COMPRAS', 'H', 'E', 1, 0, 'XB', '1', '0', NULL, 2, 0, 0, 0, NULL, 2, 1, 99999999, 203, '2030-12-31 00:00:00', 2, 0, 0, 0, NULL, 2, 0, 0, 0, NULL, 2, 0, 0, 0, NULL, 2, 1, 99999999, 202, '2030-12-31 00:00:00', 2, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('FCC ', 1, 'Factura de compra', 'COMPRAS', 'H', 'E', 1, 0, 'ABC', '1', 'SI', NULL, 1, 1, 99999999, 1, NULL, 1, 1, 99999999, 1, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('RMC ', 1, 'Remito de compra', 'COMPRAS', 'H', 'E', 1, 0, 'R', '1', 'SI', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('RM  ', 1, 'Remito de venta', 'VENTAS', 'D', 'S', -1, 0, 'R', '1', '0', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('FC  ', 1, 'Factura de venta', 'VENTAS', 'D', 'S', -1, 0, 'AB', '0', '0', NULL, 1, 1, 99999999, 1, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('AJP ', 1, 'Ajuste positivo de stock', 'STOCK', 'D', 'E', 1, 0, 'X', '1', '0', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 2, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('AJN ', 1, 'Ajuste negativo de stock', 'STOCK', 'H', 'S', -1, 0, 'X', '1', '0', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('PE  ', 1, 'Egreso de insumos de producción', 'STOCK', 'H', 'S', -1, 0, 'X', '1', '0', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00'),
    ('CMV ', 1, 'Costo de mercadería vendida', 'Contable', 'D', '', 1, 0, 'X', '1', '0', NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 0, 0, 0, NULL, 1, 1, 99999999, 1, NULL, 1, 0, 0, 0, NULL, '01/12/26 08:00');

INSERT INTO TA_COMPROBANTES (CODIGO, SISTEMA, TALONARIO, DESCRIPCION, LETRAS, X_SUC_DEFAULT, X_NRO_DESDE, X_NRO_HASTA, X_ULTIMO_NRO) VALUES
    ('IR  ', 'STOCK', 2, 'Ingreso por recepción de OC', 'X', 1, 1, 99999999, 2);

INSERT INTO TA_Cpte (CODIGO, DESCRIPCION) VALUES
    ('IR  ', 'Ingreso por recepción de OC'),
    ('OC  ', 'Orden de compra');

INSERT INTO MA_SUBDIARIOS (CODIGO, DESCRIPCION) VALUES
    ('STK ', 'Subdiario de stock');

INSERT INTO MA_SUBDIARIOSCOMPROBANTES (TC, Subdiario) VALUES
    ('IR  ', 'STK '),
    ('CMV ', 'STK ');

INSERT INTO MV_EJERCICIOS (PERIODO, DESCRIPCION) VALUES
    (2026, 'Ejercicio 2026');

-- Purchase orders. Open ones (ANULADA 0, FECHA_A_VENCER in 2030) for three
-- suppliers, branches 0001 and 0002, letters X, A and B; plus one expired, one
-- annulled, one held in the collector and one already received (closed).

INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, VENCIMIENTO, FECHA_A_VENCER, IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, APROBADO, IDDEPOSITODESTINO, IDDEPOSITORECEPCION, FECHARECEPCION, UNEGOCIO, FECHAHORA_GRABACION, USUARIO) VALUES
    ('OC  ', '000100000101X', '0001', '00000101', 'X', 'PRV001', 'Bulonera Quilmes S.R.L.', '2026-11-20 00:00:00', '2026-11-20 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Reposición mensual bulonería', 278360.5, 0, 0, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2026-11-20 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000100000102X', '0001', '00000102', 'X', 'PRV001', 'Bulonera Quilmes S.R.L.', '2026-11-25 00:00:00', '2026-11-25 00:00:00', '2030-12-31 00:00:00', 'OBR ', 'Obra Sarandí: ''fijaciones'' y adhesivos', 34243.0, 0, 0, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2026-11-25 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000100000103A', '0001', '00000103', 'A', 'PRV002', 'Pinturas y Herramientas Oeste S.A.', '2026-11-28 00:00:00', '2026-11-28 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Pinturería y herramientas', 867086.0, 0, 0, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2026-11-28 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000200000201X', '0002', '00000201', 'X', 'PRV002', 'Pinturas y Herramientas Oeste S.A.', '2026-12-01 00:00:00', '2026-12-01 00:00:00', '2030-12-31 00:00:00', 'IMP ', 'Importación taladros', 388894.0, 0, 0, 0, 0, 1, '2   ', NULL, NULL, 'CEN ', '2026-12-01 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000200000202B', '0002', '00000202', 'B', 'PRV003', 'Iluminación Núñez de Ángel Peña', '2026-12-02 00:00:00', '2026-12-02 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Iluminación local Norte', 562045.0, 0, 0, 0, 0, 1, '3   ', NULL, NULL, 'CEN ', '2026-12-02 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000100000104X', '0001', '00000104', 'X', 'PRV003', 'Iluminación Núñez de Ángel Peña', '2026-12-03 00:00:00', '2026-12-03 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Lámparas para mostrador', 52635.0, 0, 0, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2026-12-03 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000100000090X', '0001', '00000090', 'X', 'PRV003', 'Iluminación Núñez de Ángel Peña', '2025-06-10 00:00:00', '2025-06-10 00:00:00', '2025-07-10 00:00:00', 'REP ', 'Orden vencida', 33880.0, 0, 0, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2025-06-10 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000100000091X', '0001', '00000091', 'X', 'PRV001', 'Bulonera Quilmes S.R.L.', '2026-10-01 00:00:00', '2026-10-01 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Orden anulada', 4537.5, 1, 1, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2026-10-01 09:30:00', 'SUPERVISOR'),
    ('OC  ', '000100000080X', '0001', '00000080', 'X', 'PRV001', 'Bulonera Quilmes S.R.L.', '2026-10-05 00:00:00', '2026-10-05 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Orden recibida', 605.0, 0, 1, 0, 0, 1, '1   ', '1   ', '2026-10-20 00:00:00', 'CEN ', '2026-10-05 09:30:00', 'SUPERVISOR');

INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, IMPORTE, IMPUESTOS, IMPORTE_S_IVA, COSTO, CONTROLADOPOR) VALUES
    ('OC  ', '000100000101X', 1, 'PRV001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 100, 0, 1250.0, 262.5, 12.5, 12.5, NULL),
    ('OC  ', '000100000101X', 2, 'PRV001', 'ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml', 'UN  ', 'UN  ', 1, 24, 0, 51600, 10836.0, 2150, 2150, NULL),
    ('OC  ', '000100000101X', 3, 'PRV001', 'GUAN-010                 ', 'Guante de trabajo nitrilo', 'UN  ', 'UN  ', 1, 12, 0, 22200, 4662.0, 1850, 1850, NULL),
    ('OC  ', '000100000101X', 4, 'PRV001', 'CLAV-200                 ', 'Clavo punta París 2" a granel', 'KG  ', 'CAJ ', 25, 50, 0, 155000, 32550.0, 3100, 3100, NULL),
    ('OC  ', '000100000102X', 1, 'PRV001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 150, 0, 1875.0, 393.75, 12.5, 12.5, NULL),
    ('OC  ', '000100000102X', 2, 'PRV001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 50, 0, 625.0, 131.25, 12.5, 12.5, NULL),
    ('OC  ', '000100000102X', 3, 'PRV001', 'ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml', 'UN  ', 'UN  ', 1, 12, 0, 25800, 5418.0, 2150, 2150, NULL),
    ('OC  ', '000100000103A', 1, 'PRV002', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'UN  ', 'UN  ', 1, 10, 0, 385000, 80850.0, 38500, 38500, NULL),
    ('OC  ', '000100000103A', 2, 'PRV002', 'TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'UN  ', 'UN  ', 1, 3, 0, 135600, 28476.0, 45200, 45200, NULL),
    ('OC  ', '000100000103A', 3, 'PRV002', 'CAÑO-110                 ', 'Caño de PVC 110 mm x 4 m – cañería pluvial', 'UN  ', 'UN  ', 1, 20, 0, 196000, 41160.0, 9800, 9800, NULL),
    ('OC  ', '000200000201X', 1, 'PRV002', 'TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'UN  ', 'UN  ', 1, 2, 0, 90400, 18984.0, 45200, 45200, NULL),
    ('OC  ', '000200000201X', 2, 'PRV002', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'UN  ', 'UN  ', 1, 6, 0, 231000, 48510.0, 38500, 38500, NULL),
    ('OC  ', '000200000202B', 1, 'PRV003', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría E27', 'CAJ ', 'UN  ', 10, 5, 0, 72500, 15225.0, 14500, 14500, NULL),
    ('OC  ', '000200000202B', 2, 'PRV003', 'CAÑO-110                 ', 'Caño de PVC 110 mm x 4 m – cañería pluvial', 'UN  ', 'UN  ', 1, 40, 0, 392000, 82320.0, 9800, 9800, NULL),
    ('OC  ', '000100000104X', 1, 'PRV003', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría E27', 'CAJ ', 'UN  ', 10, 3, 0, 43500, 9135.0, 14500, 14500, 'EN COLECTORA|0001-X|1   '),
    ('OC  ', '000100000090X', 1, 'PRV003', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría E27', 'CAJ ', 'UN  ', 10, 2, 0, 28000, 5880.0, 14000, 14000, NULL),
    ('OC  ', '000100000091X', 1, 'PRV001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 300, 0, 3750.0, 787.5, 12.5, 12.5, NULL),
    ('OC  ', '000100000080X', 1, 'PRV001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 40, 40, 500.0, 105.0, 12.5, 12.5, 'RECEPCIONADO|000100000001X');

INSERT INTO C_MV_CPTETAREAS (TC, IDCOMPROBANTE, CUENTA, IDTAREA, DESCRIPCION, HORAS, VALORHORA) VALUES
    ('OC  ', '000100000103A', 'PRV002', 'FLET', 'Flete hasta depósito central', 60, 18000);

INSERT INTO C_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, CUENTA, OBSERVACION, IMPORTE, TIPO_OBS) VALUES
    ('OC  ', '000100000101X', 'PRV001', 'Entregar por portón de Av. Mitre, de 8 a 16 h', 0, 'OC');

-- Stock on hand: an opening adjustment (lots, a serial with its customs lot)
-- and the receiving report 0001-00000001-X of the order already received.

INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdPosicion, IdArticulo, Descripcion, NroLote, ControladoPor, IdOrigen, NroSerie, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, CuentaProveedor, IdMotivoStock, Costo, Tc_Origen, IdComprobante_Origen, EQUIV_UDBASE, UNEGOCIO, ARTMONEDA, ARTCOTIZACION, Anulado) VALUES
    ('AJP ', '000100000001X', 1, 1, '2026-09-30 00:00:00', '1   ', 'A-01-01', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'L2409-A                  ', '', NULL, NULL, 'UN  ', 4, 4, 'UN  ', NULL, 'AJU ', 38500, NULL, NULL, 1, 'CEN ', '   1', 1, 0),
    ('AJP ', '000100000001X', 1, 2, '2026-09-30 00:00:00', '1   ', 'A-01-01', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'L2410-B                  ', '', NULL, NULL, 'UN  ', 2, 2, 'UN  ', NULL, 'AJU ', 38500, NULL, NULL, 1, 'CEN ', '   1', 1, 0),
    ('AJP ', '000100000001X', 1, 3, '2026-09-30 00:00:00', '1   ', '', 'TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'L-IMP-001                ', 'DESP 26001IC04000123X', 'CHN ', 'SN-TP500-0001            ', 'UN  ', 1, 1, 'UN  ', NULL, 'AJU ', 45200, NULL, NULL, 1, 'CEN ', '   1', 1, 0),
    ('AJP ', '000100000001X', 1, 4, '2026-09-30 00:00:00', '3   ', '', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría E27', NULL, '', NULL, NULL, 'UN  ', 30, 30, 'UN  ', NULL, 'AJU ', 1450, NULL, NULL, 1, 'CEN ', '   1', 1, 0),
    ('IR  ', '000100000001X', 1, 1, '2026-10-20 00:00:00', '1   ', 'B-02-01', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', NULL, 'Orden recibida', NULL, NULL, 'UN  ', 40, 40, 'UN  ', 'PRV001', 'IOC ', 12.5, 'OC', '000100000080X', 1, 'CEN ', '   1', 1, 0);

INSERT INTO V_MV_CTROL_CPTE (TC, SUCURSAL, NUMERO, LETRA, FECHAHORA, USUARIO) VALUES
    ('IR  ', '0001', '00000001', 'X', '2026-10-20 10:15:00', 'DEPOSITO');

-- Voucher search: a few stored vouchers of several kinds, so each kind lists.
-- Sales side: delivery notes (one pending with a note, one finished), invoices
-- (one annulled), orders (one prepared, one not), quotations, a work order,
-- a credit note and a payment form; purchase side: invoices, a pending
-- delivery note and a credit note; a supplier debit entry of two lines; a
-- third-party voucher; and a delivery note on trip TTE applied to an invoice.

INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, IMPORTE, ANULADA, APROBADO, COMPLEMENTARIO, FINALIZADA, BLOQUEADA, OBSERVACIONES, COMENTARIOS, FechaHora_Grabacion, FechaPreparacion) VALUES
    ('RM  ', '000100000311R', 0, 'CLI001', 'Constructora Dock Sud S.A.', '2026-12-01 00:00:00', 152400.0, 0, 1, 0, 0, 0, 'Entregar en obra Dock Sud', NULL, '2026-12-01 11:20:05', NULL),
    ('RM  ', '000100000312R', 0, 'CLI002', 'Herrería Sarandí de Luis Ibáñez', '2026-12-04 00:00:00', 9875.5, 0, 0, 0, 0, 0, NULL, NULL, '2026-12-04 16:02:40', NULL),
    ('RM  ', '000100000305R', 0, 'CLI001', 'Constructora Dock Sud S.A.', '2026-11-10 00:00:00', 48300.0, 0, 1, 0, 1, 0, 'Entregado', NULL, '2026-11-10 09:05:00', NULL),
    ('FC  ', '000100000872A', 0, 'CLI001', 'Constructora Dock Sud S.A.', '2026-12-02 00:00:00', 184404.0, 0, 1, 0, 0, 0, 'Remito 0001-00000311', NULL, '2026-12-02 10:41:12', NULL),
    ('FC  ', '000100000873A', 0, 'CLI003', 'Pinturería Lanús Oeste', '2026-12-03 00:00:00', 61710.0, 1, 0, 0, 0, 0, 'Anulada por error de precio', NULL, '2026-12-03 12:15:30', NULL),
    ('FC  ', '000100000874B', 0, 'CLI002', 'Herrería Sarandí de Luis Ibáñez', '2026-12-07 00:00:00', 11949.36, 0, 1, 0, 0, 0, NULL, NULL, '2026-12-07 17:30:00', NULL),
    ('NP  ', '000100000451X', 0, 'CLI001', 'Constructora Dock Sud S.A.', '2026-12-08 00:00:00', 76200.0, 0, 1, 0, 0, 0, 'Preparar para el lunes', NULL, '2026-12-08 08:55:10', '2026-12-09 14:00:00'),
    ('NP  ', '000100000452X', 0, 'CLI003', 'Pinturería Lanús Oeste', '2026-12-10 00:00:00', 23100.0, 0, 0, 0, 0, 0, 'Sin preparar', NULL, '2026-12-10 10:10:10', NULL),
    ('PR  ', '000100000120X', 0, 'CLI002', 'Herrería Sarandí de Luis Ibáñez', '2026-12-05 00:00:00', 35880.0, 0, 1, 0, 0, 0, NULL, 'Portones corredizos', '2026-12-05 15:45:00', NULL),
    ('PR  ', '000100000121X', 0, 'CLI003', 'Pinturería Lanús Oeste', '2026-12-11 00:00:00', 412500.0, 0, 0, 0, 0, 0, NULL, 'Pintura exterior depósito', '2026-12-11 09:12:00', NULL),
    ('OT  ', '000100000031X', 2, 'CLI001', 'Constructora Dock Sud S.A.', '2026-12-06 00:00:00', 98000.0, 0, 1, 0, 0, 0, NULL, NULL, '2026-12-06 07:30:00', NULL),
    ('NC  ', '000100000044A', 0, 'CLI003', 'Pinturería Lanús Oeste', '2026-12-09 00:00:00', 6171.0, 0, 1, 0, 0, 0, 'Devolución parcial', NULL, '2026-12-09 11:00:00', NULL),
    ('FP  ', '000100000007X', 0, 'CLI002', 'Herrería Sarandí de Luis Ibáñez', '2026-12-12 00:00:00', 11949.36, 0, 1, 0, 0, 0, NULL, NULL, '2026-12-12 18:20:00', NULL);

INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, COMENTARIOS, OBSERVACIONES, IMPORTE, ANULADA, FINALIZADO, APROBADO, FECHAHORA_GRABACION, USUARIO) VALUES
    ('FCC ', '000300004410A', '0003', '00004410', 'A', 'PRV002', 'Pinturas y Herramientas Oeste S.A.', '2026-11-30 00:00:00', NULL, NULL, 1049174.06, 0, 0, 1, '2026-11-30 13:00:00', 'SUPERVISOR'),
    ('FCC ', '000300004415A', '0003', '00004415', 'A', 'PRV001', 'Bulonera Quilmes S.R.L.', '2026-12-04 00:00:00', NULL, NULL, 7320.5, 1, 0, 1, '2026-12-04 13:00:00', 'SUPERVISOR'),
    ('RMC ', '000300009021R', '0003', '00009021', 'R', 'PRV003', 'Iluminación Núñez de Ángel Peña', '2026-12-03 00:00:00', NULL, NULL, 52635.0, 0, 0, 1, '2026-12-03 10:00:00', 'SUPERVISOR'),
    ('NCC ', '000300000377A', '0003', '00000377', 'A', 'PRV002', 'Pinturas y Herramientas Oeste S.A.', '2026-12-10 00:00:00', NULL, NULL, 45200.0, 0, 0, 1, '2026-12-10 10:00:00', 'SUPERVISOR');

UPDATE C_MV_CPTE SET GARANTIA = 1 WHERE TC = 'OC' AND IDCOMPROBANTE = '000200000202B';

INSERT INTO MV_ASIENTOS (Cuenta, Secuencia, Mes_Operativo, [Numero Asiento], Fecha, Detalle, TC, SUCURSAL, NUMERO, LETRA, PERIODO, Tipo_Reg, [DEBE-HABER], FechaHora_Grabacion, Importe) VALUES
    ('PRV002', 1, 12, 1, '2025-12-15 00:00:00', 'Nota de crédito por bonificación anual', 'NCPE', '0003', '00000012', 'A', 2025, 'CPR', 'D', '2025-12-15 10:00:00', 25000.0),
    ('PRV002', 2, 12, 1, '2025-12-15 00:00:00', 'Nota de crédito por bonificación anual', 'NCPE', '0003', '00000012', 'A', 2025, 'CPR', 'H', '2025-12-15 10:00:00', 25000.0);

INSERT INTO V_MV_CPTETERCEROS (IDCOMPROBANTE, IDCOMPLEMENTO, Fecha, FECHAENVIADO, FECHARECIBIDO) VALUES
    ('000500000077X', 0, '2026-12-02 00:00:00', '2026-12-03 00:00:00', NULL);

INSERT INTO V_MV_STOCK (TC, IdComprobante, IdComplemento, Secuencia, Fecha, IdDeposito, IdArticulo, Descripcion, IdUnidad, Cantidad, CantidadUD, IdUnidadBase, CuentaProveedor, IdMotivoStock, EQUIV_UDBASE, UNEGOCIO, Anulado, IDVIAJE, Revisado) VALUES
    ('RM  ', '000100000311R', 0, 1, '2026-12-01 00:00:00', '1   ', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 0, 0, 'UN  ', 'CLI001', 'VTA ', 1, 'CEN ', 0, 'TTE', 0);

INSERT INTO MV_APLICACION (TC, IDComprobante, IDComprobante_Origen, Tco_Origen, Importe) VALUES
    ('FC  ', '000100000872A', '000100000311R', 'RM  ', 152400.0);

-- Voucher copy: the kinds, printed-lines limits and settings the copy of a
-- stored voucher reads, a customer order ("NP") with task, article and
-- observation lines, and a delivery note ("RM"). The purchase orders above
-- serve as purchase sources.

INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, POLITICANEGOCIO) VALUES
    ('PRECIOSFINALES', 'NO', 'VENTAS', 0),
    ('DESCARGASTOCKREMITOS', 'NO', 'VENTAS', 0),
    ('ENTREGAPARCIALREMITO', 'SI', 'VENTAS', 0),
    ('FACTURANPPREPARADAS', 'NO', 'VENTAS', 0),
    ('ORDENAPORCODIGO', 'NO', 'VENTAS', 0),
    ('PIDEDEPOSITOENCPTES', 'NO', 'STOCK', 0),
    ('SEPARADORHORA', ':', 'DATOS', 0),
    ('MAD_TIRAS', 'TIR', 'STOCK', 0),
    ('RAZONSOCIALPORUNEG', 'NO', 'DATOS', 0),
    ('NOMBREARTICULOS', '', 'DATOS', 0);

INSERT INTO V_TA_CPTE (CODIGO, TALONARIO, DESCRIPCION, SISTEMA, DEBEHABER, ES, SIGNO, LETRAS) VALUES
    ('NP  ', 1, 'Nota de pedido', 'VENTAS', 'D', '', 1, 'X'),
    ('FP  ', 1, 'Factura proforma', 'VENTAS', 'D', 'S', -1, 'AB'),
    ('NC  ', 1, 'Nota de crédito', 'VENTAS', 'H', 'E', 1, 'AB'),
    ('NCFP', 1, 'Nota de crédito proforma', 'VENTAS', 'H', 'E', 1, 'AB'),
    ('PR  ', 1, 'Presupuesto', 'VENTAS', 'D', '', 1, 'X');

INSERT INTO TA_CONFIG_IMP_CPTE (TC, LETRA, CANTLINEAS) VALUES
    ('FC  ', 'A', 12),
    ('FC  ', 'B', 12),
    ('NC  ', 'A', 20),
    ('NC  ', 'B', 20),
    ('RM  ', 'R', 25),
    ('FP  ', 'A', 0);

INSERT INTO MA_CUENTAS (CODIGO, CODIGOOPCIONAL, DESCRIPCION, IMPUTABLE, TITULO) VALUES
    ('4', NULL, 'Ingresos', 0, 1),
    ('4.1.02.001', 'FLETE', 'Fletes cobrados', 1, 0);

UPDATE V_MA_ARTICULOS SET UNEGOCIO = 'CEN ';
UPDATE V_MA_ARTICULOS SET UNEGOCIO = 'NOR ' WHERE IDARTICULO = 'LAMP-LED';

INSERT INTO V_MV_CPTE (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, NOMBRE, FECHA, IMPORTE, IdReparto, CondicionIva, Cotizacion, EnComodato, FechaHora_Grabacion) VALUES
    ('NP  ', '000100000501X', 0, 'CLI001', 'Constructora Ribera S.A.', '2026-12-10 00:00:00', 0, '0', 1, 1, 0, '2026-12-10 10:15:00'),
    ('RM  ', '000100000301R', 0, 'CLI001', 'Constructora Ribera S.A.', '2026-12-11 00:00:00', 0, '0', 1, 1, 0, '2026-12-11 16:40:00');

INSERT INTO V_MV_CPTETAREAS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, IDTAREA, DESCRIPCION, DESCRIPCIONADICIONAL, HORAS, VALORHORA, VALORHORA_S_IVA, TOTAL, IdTecnico, Prioridad, Usuario) VALUES
    ('NP  ', '000100000501X', 0, 'CLI001', 'INST', 'Instalación', 'Montaje en obra', 90, 12100, 10000, 18150, 'T01 ', 2, 'SUPERVISOR'),
    ('NP  ', '000100000501X', 0, 'CLI001', 'FLET', 'Flete', NULL, 45, 6050, 5000, 4537.5, 'T02 ', 1, 'SUPERVISOR');

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, CANTIDADUD, IMPORTE, IMPUESTOS, IMPORTE_S_IVA, COSTO, TOTAL, TOTALFINAL, EXENTO, ALICIVA, PORCDTO, IDLISTA, IDDEPOSITO, CANTIDADPREPARADA, CANTIDADAFACTURAR, RECEPCION) VALUES
    ('NP  ', '000100000501X', 0, 1, 'CLI001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 25, 25, 181.5, 31.5, 150, 90.0, 4537.5, 4537.5, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 2, 'CLI001', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'UN  ', 'UN  ', 1, 2, 2, 62920.0, 10920.0, 52000, 31200.0, 125840.0, 125840.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 3, 'CLI001', 'ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml', 'UN  ', 'UN  ', 1, 6, 6, 3509.0, 609.0, 2900, 1740.0, 21054.0, 21054.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 4, 'CLI001', 'GUAN-010                 ', 'Guante de trabajo nitrilo', 'UN  ', 'UN  ', 1, 12, 12, 3025.0, 525.0, 2500, 1500.0, 36300.0, 36300.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 5, 'CLI001', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría', 'UN  ', 'UN  ', 1, 10, 10, 2178.0, 378.0, 1800, 1080.0, 21780.0, 21780.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 6, 'CLI001', 'CAÑO-110                 ', 'Caño de PVC 110 mm x 4 m', 'UN  ', 'UN  ', 1, 4, 4, 18876.0, 3276.0, 15600, 9360.0, 75504.0, 75504.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 7, 'CLI001', 'TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'UN  ', 'UN  ', 1, 1, 1, 73810.0, 12810.0, 61000, 36600.0, 73810.0, 73810.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 8, 'CLI001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 26, 26, 181.5, 31.5, 150, 90.0, 4719.0, 4719.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 9, 'CLI001', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'UN  ', 'UN  ', 1, 3, 3, 62920.0, 10920.0, 52000, 31200.0, 188760.0, 188760.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 10, 'CLI001', 'ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml', 'UN  ', 'UN  ', 1, 7, 7, 3509.0, 609.0, 2900, 1740.0, 24563.0, 24563.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 11, 'CLI001', 'GUAN-010                 ', 'Guante de trabajo nitrilo', 'UN  ', 'UN  ', 1, 13, 13, 3025.0, 525.0, 2500, 1500.0, 39325.0, 39325.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 12, 'CLI001', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría', 'UN  ', 'UN  ', 1, 11, 11, 2178.0, 378.0, 1800, 1080.0, 23958.0, 23958.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 13, 'CLI001', 'CAÑO-110                 ', 'Caño de PVC 110 mm x 4 m', 'UN  ', 'UN  ', 1, 5, 5, 18876.0, 3276.0, 15600, 9360.0, 94380.0, 94380.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('NP  ', '000100000501X', 0, 14, 'CLI001', 'TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'UN  ', 'UN  ', 1, 2, 2, 73810.0, 12810.0, 61000, 36600.0, 147620.0, 147620.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0);

INSERT INTO V_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, IDCOMPLEMENTO, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, CANTIDADUD, IMPORTE, IMPUESTOS, IMPORTE_S_IVA, COSTO, TOTAL, TOTALFINAL, EXENTO, ALICIVA, PORCDTO, IDLISTA, IDDEPOSITO, CANTIDADPREPARADA, CANTIDADAFACTURAR, RECEPCION) VALUES
    ('RM  ', '000100000301R', 0, 1, 'CLI001', 'TORN-001                 ', 'Tornillo hexagonal 1/4" x 2" zincado', 'UN  ', 'UN  ', 1, 50, 50, 181.5, 31.5, 150, 90.0, 9075.0, 9075.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('RM  ', '000100000301R', 0, 2, 'CLI001', 'GUAN-010                 ', 'Guante de trabajo nitrilo', 'UN  ', 'UN  ', 1, 6, 6, 3025.0, 525.0, 2500, 1500.0, 18150.0, 18150.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0),
    ('RM  ', '000100000301R', 0, 3, 'CLI001', 'LAMP-LED                 ', 'Lámpara LED 9 W luz fría', 'UN  ', 'UN  ', 1, -2, -2, 2178.0, 378.0, 1800, 1080.0, -4356.0, -4356.0, 0, 21, 0, 'MIN ', '1   ', 0, 0, 0);

INSERT INTO V_MV_CPTE_OBSERV (TC, IDCOMPROBANTE, IDCOMPLEMENTO, CUENTA, OBSERVACION, IMPORTE, IMPORTE_S_IVA, TIPO_OBS) VALUES
    ('NP  ', '000100000501X', 0, 'CLI001', '4.1.02.001 Flete a obra Sarandí', 12100, 10000, 'OC'),
    ('NP  ', '000100000501X', 0, 'CLI001', 'Embalaje especial', 1210, 1000, 'OC'),
    ('NP  ', '000100000501X', 0, 'CLI001', 'Entregar por portón lateral', 0, 0, 'OB');

-- Lookups: price-list captions, stock colours (red in the lowest byte), row
-- limit, product families, cost centres and an inventory
INSERT INTO TA_CONFIGURACION (CLAVE, VALOR, GRUPO, POLITICANEGOCIO) VALUES
    ('NOM_PCLASE1', 'Lista Mayorista', 'PRECIOS', 0),
    ('NOM_PCLASE2', 'Lista Minorista', 'PRECIOS', 0),
    ('NOM_PCLASE3', 'Lista Obras', 'PRECIOS', 0),
    ('NOM_PCLASE4', 'Lista 4', 'PRECIOS', 0),
    ('NOM_PCLASE5', 'Lista 5', 'PRECIOS', 0),
    ('NOM_PCLASE6', 'Lista 6', 'PRECIOS', 0),
    ('NOM_PCLASE7', 'Lista 7', 'PRECIOS', 0),
    ('NOM_PCLASE8', 'Lista 8', 'PRECIOS', 0),
    ('STK_NIVEL1', '32768', 'STOCK', 0),
    ('STK_NIVEL2', '16711680', 'STOCK', 0),
    ('STK_NIVEL3', '255', 'STOCK', 0),
    ('STK_NIVEL4', '8421504', 'STOCK', 0),
    ('TOPCONSART', '1000', 'DATOS', 0);

INSERT INTO V_TA_FAMILIAS (IdFamilia, Descripcion) VALUES
    ('01', 'Ferretería'),
    ('0101', 'Tornillería'),
    ('0102', 'Herramientas eléctricas'),
    ('02', 'Pinturería'),
    ('0201', 'Látex y esmaltes');

INSERT INTO TA_CCOSTO (CODIGO, DESCRIPCION) VALUES
    ('ADM', 'Administración'),
    ('DEP', 'Depósito');

INSERT INTO MV_INVENTARIOS (FECHA, DESCRIPCION) VALUES
    ('2026-06-30 00:00:00', 'Inventario de mitad de año');

-- Line detail dialogs: an article with lots and serials, and one order of a
-- supplier of its own that holds every kind of line the dialogs complete
-- (lot, serial, lot and serial, perishable, sizes).

INSERT INTO MA_PROVEEDORES (CODIGO, CODIGOOPCIONAL, RAZON_SOCIAL, DOMICILIO, LOCALIDAD, TELEFONO, CUIT, CONDICIONIVA, DADA_DE_BAJA) VALUES
    ('PRV004', '30-71555444-2', 'Distribuidora del Sur S.A.', 'Av. Calchaquí 4500', 'Quilmes', '(011) 4270-3300', '30715554442', 1, 0);

INSERT INTO V_MA_ARTICULOS (IDARTICULO, DESCRIPCION, DESCRIPABREV, IDUNIDAD, CODIGOBARRA, CODIGOBARRADUN, UD_TTE, CODIGOARTPROVEEDOR, CUENTAPROVEEDOR, COSTO, PROCEDENCIA, CUENTACONTABLEC, CUENTACONTABLE, USALOTE, USASERIE, PERECEDERO, USATALLE, INSUMOSPORPORCENTAJE, PESABLE, PIDEEQUIVALENCIA, TALLEDEFAULT, COLORDEFAULT, SEXODEFAULT, IDTIPO, IDRUBRO, TASAIVA, SUSPENDIDO, PUNTOPEDIDO) VALUES
    ('MOTO-350                 ', 'Motosierra 35 cc con cadena', 'Motosierra 35cc', 'UN  ', '7790011000118', NULL, NULL, 'DS-MS35', 'PRV004', 98000, 'IMPORTADO', '1.1.05.001', '1.1.05.001', 1, 1, 0, 0, 0, 0, 0, NULL, NULL, NULL, 'MER', 'FER', 21, 0, 2);

INSERT INTO MA_ARTICULOS (IDARTICULO, DESCRIPCION) VALUES
    ('MOTO-350                 ', 'Motosierra 35 cc con cadena');

INSERT INTO C_MV_CPTE (TC, IDCOMPROBANTE, SUCURSAL, NUMERO, LETRA, CUENTA, NOMBRE, FECHA, VENCIMIENTO, FECHA_A_VENCER, IDMOTIVOCPRAVTA, COMENTARIOS, IMPORTE, ANULADA, CERRADA, BLOQUEADO, FINALIZADO, APROBADO, IDDEPOSITODESTINO, IDDEPOSITORECEPCION, FECHARECEPCION, UNEGOCIO, FECHAHORA_GRABACION, USUARIO) VALUES
    ('OC  ', '000100000105X', '0001', '00000105', 'X', 'PRV004', 'Distribuidora del Sur S.A.', '2026-12-04 00:00:00', '2026-12-04 00:00:00', '2030-12-31 00:00:00', 'REP ', 'Lotes, series, vencimientos y talles', 640100.0, 0, 0, 0, 0, 1, '1   ', NULL, NULL, 'CEN ', '2026-12-04 09:30:00', 'SUPERVISOR');

INSERT INTO C_MV_CPTEINSUMOS (TC, IDCOMPROBANTE, SECUENCIA, CUENTA, IDARTICULO, DESCRIPCION, IDUNIDAD, IDUNIDADBASE, EQUIV_UDBASE, CANTIDAD, RECEPCIONADO, IMPORTE, IMPUESTOS, IMPORTE_S_IVA, COSTO, CONTROLADOPOR) VALUES
    ('OC  ', '000100000105X', 1, 'PRV004', 'PINT-020                 ', 'Pintura látex interior blanca 20 L', 'UN  ', 'UN  ', 1, 4, 0, 154000, 32340.0, 38500, 38500, NULL),
    ('OC  ', '000100000105X', 2, 'PRV004', 'TALA-500                 ', 'Taladro percutor 500 W 13 mm', 'UN  ', 'UN  ', 1, 3, 0, 135600, 28476.0, 45200, 45200, NULL),
    ('OC  ', '000100000105X', 3, 'PRV004', 'MOTO-350                 ', 'Motosierra 35 cc con cadena', 'UN  ', 'UN  ', 1, 2, 0, 196000, 41160.0, 98000, 98000, NULL),
    ('OC  ', '000100000105X', 4, 'PRV004', 'ADHE-001                 ', 'Adhesivo epoxi bicomponente 24 ml', 'UN  ', 'UN  ', 1, 12, 0, 25800, 5418.0, 2150, 2150, NULL),
    ('OC  ', '000100000105X', 5, 'PRV004', 'GUAN-010                 ', 'Guante de trabajo nitrilo', 'UN  ', 'UN  ', 1, 6, 0, 11100, 2331.0, 1850, 1850, NULL);
